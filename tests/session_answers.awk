# Answers for a scripted session of n random points on one shipped model
# file: both date forms, both coordinate systems, decimal and whole-degree
# places, an output file named report.txt. With menu=1, every 97th point
# also takes menu choice 1 (the file m.dat again, the kept point computed
# again) with the output file declined, kept or replaced.
#
#   awk -v model=igrf14 -v n=2000 -v seed=11 [-v menu=1] -f tests/session_answers.awk
BEGIN {
  srand(seed)
  printf "\n\ny\nreport.txt\n"
  last = "report.txt"
  for (i = 1; i <= n; i++) {
    if (model == "wmm2025") date = 2025.001 + rand() * 4.99
    else if (model == "igrf14-1900") date = 1900.001 + rand() * 54.99
    else date = 1945.001 + rand() * 84.99
    if (i % 3 == 0) printf "n\n%d\n%d\n%d\n", int(date), 1 + int(rand() * 12), 1 + int(rand() * 28)
    else printf "y\n%.3f\n", date
    if (i % 2) printf "1\nk%.2f\n", rand() * 599
    else printf "2\nk%.1f\n", 6371.2 + rand() * 599
    if (i % 4 == 0) printf "n\n%d\n%d\n%d\n%d\n%d\n%d\n", int(rand() * 179) - 89, int(rand() * 60), int(rand() * 60), int(rand() * 359) - 179, int(rand() * 60), int(rand() * 60)
    else printf "y\n%.3f\n%.3f\n", rand() * 180 - 90, rand() * 360 - 180
    if (menu && i % 97 == 0) {
      printf "y\n1\nm.dat\n"
      k = int(i / 97) % 3
      if (k == 2) last = "r" i ".txt"
      if (k == 0) printf "n\n"; else printf "y\n%s\n", last
    }
    printf "y\n%s\n", (i < n ? "2" : "0")
  }
}
