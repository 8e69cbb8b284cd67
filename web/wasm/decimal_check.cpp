// One number a line in, one line out: how it reads as a float and as a
// double (0 read, 1 not a number, 2 out of range), how many characters
// were read, and the bits. The native
// program of the same source gives the expected lines. The WebAssembly
// build with the argument "quick" says instead, for the finite number at
// the start of each line, whether it is read the quick way as a float and
// as a double (q read so, s not), and "-" where there is none.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int code(std::errc ec) {
  if (ec == std::errc()) return 0;
  return ec == std::errc::invalid_argument ? 1 : 2;
}

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#if defined(__wasm__)
  const bool quick = argc > 1 && std::strcmp(argv[1], "quick") == 0;
#endif
  std::string line;
  while (std::getline(std::cin, line)) {
    const char* first = line.data();
    const char* last = first + line.size();
#if defined(__wasm__)
    if (quick) {
      bool finite = false;
      std::size_t length = corvane::wasm::decimalLength(first, last, finite);
      float f = 0;
      double d = 0;
      if (!finite || length == 0) {
        std::printf("-\n");
        continue;
      }
      std::string_view text(first, length);
      std::printf("%c%c\n", corvane::wasm::readsQuickly(text, f) ? 'q' : 's',
                  corvane::wasm::readsQuickly(text, d) ? 'q' : 's');
      continue;
    }
#endif
    float f = 0;
    double d = 0;
    std::from_chars_result a = std::from_chars(first, last, f);
    std::from_chars_result b = std::from_chars(first, last, d);
    std::uint32_t fb = 0;
    std::uint64_t db = 0;
    std::memcpy(&fb, &f, sizeof fb);
    std::memcpy(&db, &d, sizeof db);
    std::printf("%d %ld %08x %d %ld %016llx\n", code(a.ec), static_cast<long>(a.ptr - first),
                static_cast<unsigned>(fb), code(b.ec), static_cast<long>(b.ptr - first),
                static_cast<unsigned long long>(db));
  }
  return 0;
}
