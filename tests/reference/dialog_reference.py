#!/usr/bin/env python3
"""The dialog's results reports, computed on their own from a model data file.

A second implementation of the dialog's arithmetic, written from the description of the model
data file, the coefficient reader, the extrapolation and interpolation, the synthesis, the field
elements, the point computation and the report layout, and sharing no code with the program:
every single-precision step is one IEEE operation rounded to a float (a double result of +, -, *,
/ or sqrt rounds to the same float as the float operation), sin, cos, atan2 and pow are the C
library's in double on the float arguments, rounded once. The terms are summed in the order of
the description (one running index k over every degree and order), not in the program's order of
tables and blocks.

    dialog_reference.py check CORVANE MODEL [N [SEED]]
        runs CORVANE once over the fixed places below and N random ones (decimal and calendar
        dates, both coordinate systems, kilometres, miles and feet, every part of the globe), and
        compares the output file with the reports computed here, byte for byte; exit 1 on any
        difference, each one shown
    dialog_reference.py report MODEL DATE SYSTEM ELEVATION LATITUDE LONGITUDE
        prints the output file records of one report (DATE as typed in decimal years, SYSTEM 1
        geodetic or 2 geocentric, ELEVATION a designator and a number such as k100 or f300)
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
from decimal import ROUND_HALF_UP, Decimal
from fractions import Fraction

_pack = struct.Struct('<f')


def f32(x):
    """The float nearest to the double x (ties to even), as a Python float."""
    return _pack.unpack(_pack.pack(x))[0]


def f32_step(x, up):
    """The next float above (or below) the float x."""
    bits = struct.unpack('<I', _pack.pack(x))[0]
    if x == 0:
        bits = 1 if up else 0x80000001
    elif (x > 0) == up:
        bits += 1
    else:
        bits -= 1
    return struct.unpack('<f', struct.pack('<I', bits))[0]


def decimal_to_f32(text):
    """The float nearest to a decimal number (ties to even), from its exact value."""
    exact = Fraction(Decimal(text))
    best = f32(float(exact))
    for candidate in (f32_step(best, False), f32_step(best, True)):
        d0, d1 = abs(Fraction(best) - exact), abs(Fraction(candidate) - exact)
        if d1 < d0 or (d1 == d0 and struct.unpack('<I', _pack.pack(candidate))[0] % 2 == 0):
            best = candidate
    return best


def add(a, b):
    return f32(a + b)


def sub(a, b):
    return f32(a - b)


def mul(a, b):
    return f32(a * b)


def div(a, b):
    return f32(a / b)


def fsqrt(a):
    return f32(math.sqrt(a))


def fsin(a):
    return f32(math.sin(a))


def fcos(a):
    return f32(math.cos(a))


def fatan2(a, b):
    return f32(math.atan2(a, b))


def fpow(a, b):
    return f32(math.pow(a, b))


def trunc32(x):
    """Truncation toward zero to a 32-bit integer; outside its range (and NaN) the lowest one."""
    if not (-2147483904.0 < x < 2147483648.0):
        return -2147483648
    return int(x)


# ---- the model data file: fixed 80-character lines, CR LF, implied decimals

def real_field(text, decimals):
    """A real field: blanks dropped, blank is 0, no decimal point means implied decimals."""
    text = text.replace(' ', '').replace('\t', '')
    if not text:
        return 0.0
    mantissa, exponent = text, 0
    for letter in 'EeDd':
        if letter in text:
            mantissa, e = text.split(letter, 1)
            exponent = int(e)
    if '.' not in mantissa:
        exponent -= decimals
    return decimal_to_f32(f'{mantissa}e{exponent}')


def int_field(text):
    text = text.replace(' ', '').replace('\t', '')
    return int(text) if text else 0


def read_models(path):
    data = open(path, 'rb').read().decode('latin-1')
    lines = [data[i:i + 80] for i in range(0, len(data) - 79, 82)]
    models = []
    for n, line in enumerate(lines):
        if line[:3] != '   ':
            continue
        models.append({
            'name': line[4:12], 'epoch': real_field(line[12:20], 2), 'main': int_field(line[20:23]),
            'rates': int_field(line[23:26]), 'first': real_field(line[29:37], 2),
            'last': real_field(line[37:45], 2), 'low': real_field(line[45:52], 1),
            'high': real_field(line[52:59], 1), 'line': n,
        })
    return lines, models


def coefficients(lines, header, degree, main):
    """Positions 1 to degree * (degree + 2) in the packed order; index 0 unused."""
    values = [0.0]
    at = header
    for n in range(1, degree + 1):
        for m in range(n + 1):
            at += 1
            line = lines[at]
            assert int_field(line[0:2]) == m and int_field(line[2:4]) == n, (at, n, m)
            if main:
                a, b = real_field(line[4:12], 1), real_field(line[12:20], 1)
            else:
                a, b = real_field(line[20:28], 2), real_field(line[28:36], 2)
            values.append(a)
            if m > 0:
                values.append(b)
    return values


def extrapolate(date, epoch, n1, g1, n2, g2):
    t = sub(date, epoch)
    common = min(n1, n2)
    k = common * (common + 2)
    n = max(n1, n2)
    g = [0.0] * (n * (n + 2) + 1)
    for i in range(k + 1, n * (n + 2) + 1):
        g[i] = g1[i] if n1 > n2 else mul(t, g2[i])
    for i in range(1, k + 1):
        g[i] = add(g1[i], mul(t, g2[i]))
    return n, g


def interpolate(date, e1, n1, g1, e2, n2, g2):
    f = div(sub(date, e1), sub(e2, e1))
    common = min(n1, n2)
    k = common * (common + 2)
    n = max(n1, n2)
    g = [0.0] * (n * (n + 2) + 1)
    for i in range(k + 1, n * (n + 2) + 1):
        g[i] = sub(g1[i], mul(f, g1[i])) if n1 > n2 else mul(f, g2[i])
    for i in range(1, k + 1):
        g[i] = add(g1[i], mul(f, sub(g2[i], g1[i])))
    return n, g


# ---- the synthesis, term by term with one running index

RAD = f32(0.01745329)


def synthesize(geodetic, latitude, longitude, elevation, degree, gh):
    a2, b2, radius = f32(40680924.0), f32(40408588.0), f32(6371.2)
    slat = fsin(mul(latitude, RAD))
    if sub(90.0, latitude) < f32(0.001):
        guarded = f32(89.999)
    elif add(90.0, latitude) < f32(0.001):
        guarded = f32(-89.999)
    else:
        guarded = latitude
    clat = fcos(mul(guarded, RAD))
    sl1 = fsin(mul(longitude, RAD))
    cl1 = fcos(mul(longitude, RAD))
    x = y = z = 0.0
    sd, cd, r = 0.0, 1.0, elevation
    if geodetic:
        aa = mul(a2, mul(clat, clat))
        bb = mul(b2, mul(slat, slat))
        cc = add(aa, bb)
        dd = fsqrt(cc)
        r = fsqrt(add(mul(elevation, add(elevation, mul(2.0, dd))),
                      div(add(mul(a2, aa), mul(b2, bb)), cc)))
        cd = div(add(elevation, dd), r)
        sd = div(mul(mul(div(sub(a2, b2), dd), slat), clat), r)
        old = slat
        slat = sub(mul(slat, cd), mul(clat, sd))
        clat = add(mul(clat, cd), mul(old, sd))
    ratio = div(radius, r)
    s3 = fsqrt(3.0)
    kmax = degree * (degree + 3) // 2
    p = [0.0] * (kmax + 5)
    q = [0.0] * (kmax + 5)
    p[1], p[2] = mul(2.0, slat), mul(2.0, clat)
    p[3] = sub(mul(4.5, mul(slat, slat)), 1.5)
    p[4] = mul(mul(mul(3.0, s3), clat), slat)
    q[1], q[2] = -clat, slat
    q[3] = mul(mul(-3.0, clat), slat)
    q[4] = mul(s3, sub(mul(slat, slat), mul(clat, clat)))
    sin_m, cos_m = [0.0, sl1], [1.0, cl1]
    n, m, l = 0, 1, 1
    rr = fn = 0.0
    for k in range(1, kmax + 1):
        if n < m:
            m, n = 0, n + 1
            rr = fpow(ratio, float(n + 2))
            fn = float(n)
        fm = float(m)
        if k >= 5:
            if m == n:
                s = fsqrt(sub(1.0, div(0.5, fm)))
                j = k - n - 1
                p[k] = mul(mul(mul(add(1.0, div(1.0, fm)), s), clat), p[j])
                q[k] = mul(s, add(mul(clat, q[j]), mul(div(slat, fm), p[j])))
                sin_m.append(add(mul(sin_m[m - 1], cl1), mul(cos_m[m - 1], sl1)))
                cos_m.append(sub(mul(cos_m[m - 1], cl1), mul(sin_m[m - 1], sl1)))
            else:
                a = fsqrt(sub(mul(fn, fn), mul(fm, fm)))
                b = div(fsqrt(sub(mul(sub(fn, 1.0), sub(fn, 1.0)), mul(fm, fm))), a)
                c = div(sub(mul(2.0, fn), 1.0), a)
                i, j = k - n, k - 2 * n + 1
                p[k] = mul(add(fn, 1.0), sub(mul(div(mul(c, slat), fn), p[i]),
                                             mul(div(b, sub(fn, 1.0)), p[j])))
                q[k] = sub(mul(c, sub(mul(slat, q[i]), mul(div(clat, fn), p[i]))), mul(b, q[j]))
        t = mul(rr, gh[l])
        if m == 0:
            x = add(x, mul(t, q[k]))
            z = sub(z, mul(t, p[k]))
            l += 1
        else:
            u = mul(rr, gh[l + 1])
            w = add(mul(t, cos_m[m]), mul(u, sin_m[m]))
            x = add(x, mul(w, q[k]))
            z = sub(z, mul(w, p[k]))
            east = sub(mul(t, sin_m[m]), mul(u, cos_m[m]))
            if clat > 0:
                y = add(y, div(mul(mul(east, fm), p[k]), mul(add(fn, 1.0), clat)))
            else:
                y = add(y, mul(mul(east, q[k]), slat))
            l += 2
        m += 1
    return add(mul(x, cd), mul(z, sd)), y, sub(mul(z, cd), mul(x, sd))


UNDEFINED = struct.unpack('<f', bytes.fromhex('7c965f47'))[0]
PI = f32(3.1415927)


def elements(x, y, z):
    s = add(mul(x, x), mul(y, y))
    h = fsqrt(s)
    f = fsqrt(add(s, mul(z, z)))
    if f < f32(0.0001):
        return UNDEFINED, UNDEFINED, h, f
    i = fatan2(z, h)
    if h < f32(0.0001):
        return UNDEFINED, i, h, f
    # The half angle is used where H + X holds its accuracy; where the field points nearly south
    # (or H is weak), below 200 nT, the angle is atan2(Y, X) itself, as the README says.
    t = add(h, x)
    d = fatan2(y, x) if t < 200.0 else mul(2.0, fatan2(y, t))
    return d, i, h, f


def angle(now, later, short_way):
    """Degrees, and the change in minutes a year; a declination's change the short way round."""
    if now == UNDEFINED or later == UNDEFINED:
        return 999.0, 999.0
    d = sub(later, now)
    if short_way and d > PI:
        d = sub(d, f32(6.2831855))
    elif short_way and d < -PI:
        d = add(d, f32(6.2831855))
    to_degrees = f32(57.29578)
    return mul(to_degrees, now), mul(mul(d, to_degrees), 60.0)


def split(value):
    degrees = trunc32(value)
    return degrees, sub(mul(value, 60.0), float(degrees * 60))


# ---- the report's layouts

def fixed(value, width, decimals):
    exact = Decimal(value)
    rounded = exact.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP)
    digits = f'{abs(rounded):.{decimals}f}'
    if digits.startswith('0.'):
        digits = digits[1:]
    if exact < 0 and -exact >= Decimal(1).scaleb(-decimals - 1):
        digits = '-' + digits
    return digits.rjust(width) if len(digits) <= width else '*' * width


def whole(value, width):
    text = str(value)
    return text.rjust(width) if len(text) <= width else '*' * width


def report(model, point, x, y, z, dx, dy, dz, mark=b'\xa7'):
    """The output file records of one report: lines without their CR LF."""
    d, i, h, f = elements(x, y, z)
    d1, i1, h1, f1 = elements(dx, dy, dz)
    dec, dec_change = angle(d, d1, True)
    inc, inc_change = angle(i, i1, False)
    deg = mark.decode('latin-1')
    rule = ' ' + '-' * 72

    def shown(value):
        whole_degrees, minutes = split(value)
        return whole(whole_degrees, 4) + deg + ' ' + fixed(minutes if whole_degrees == 0
                                                           else abs(minutes), 5, 1) + "'"

    if point['calendar']:
        year, month, day = point['calendar']
        date = f' Year: {whole(year, 5)} Month: {whole(month, 2)} Day: {whole(day, 2)}'
    else:
        date = ' Date: ' + fixed(point['date'], 8, 3)
    intensities = '   '.join(whole(trunc32(v), 6) for v in (h, x, y, z, f))
    changes = '   '.join(fixed(v, 6, 1) for v in (sub(h1, h), sub(dx, x), sub(dy, y), sub(dz, z),
                                                    sub(f1, f)))
    lines = [
        '', ' Model: ' + model['name'].rjust(20), date,
        ' Elevation: ' + fixed(point['entered'], 15, 2) + point['units'].rjust(2),
        ' Latitude:  ' + fixed(point['latitude'], 8, 3),
        ' Longitude: ' + fixed(point['longitude'], 8, 3), rule,
        '    ' + '    D          I           H        X' + '        Y        Z        F',
        '    ' + '  (deg)      (deg)        (nT)     (nT)' + '     (nT)     (nT)     (nT)',
        ' ' + shown(dec) + ' ' + shown(inc) + '  ' + intensities, '',
        '    ' + '   dD         dI          dH       dX       dY' + '       dZ       dF',
        '    ' + '(min/yr)   (min/yr)     (nT/yr)  (nT/yr)' + '  (nT/yr)  (nT/yr)  (nT/yr)',
        ' ' + fixed(dec_change, 8, 1) + '   ' + fixed(inc_change, 8, 1) + '      ' + changes,
        rule, '',
    ]
    return [line.encode('latin-1') for line in lines]


# ---- the point: its date, elevation and place as the dialog takes them

MONTH_STARTS = [1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335]


def decimal_year(year, month, day):
    leap = 1 if (round(year / 4.0) * 4.0 == year and month > 2) else 0
    if year == 1900:
        leap = 0
    number = MONTH_STARTS[month - 1] + day - 1 + leap
    return f32(year + number / (366 if leap else 365))


def make_point(date, system, elevation, latitude, longitude):
    """date: the decimal year typed, or (year, month, day); elevation: designator and number."""
    units, entered = elevation[0], decimal_to_f32(elevation[1:])
    factor = {'k': None, 'K': None, 'm': 1.60935, 'M': 1.60935, 'f': 0.0003048, 'F': 0.0003048}
    km = entered if factor[units] is None else mul(entered, f32(factor[units]))
    lon = decimal_to_f32(longitude)
    if lon > 180.0:
        lon = sub(lon, 360.0)
    point = {'system': system, 'units': units, 'entered': entered, 'km': km,
             'latitude': decimal_to_f32(latitude), 'longitude': lon, 'calendar': None}
    if isinstance(date, tuple):
        point['calendar'] = date
        point['date'] = decimal_year(*date)
    else:
        point['date'] = decimal_to_f32(date)
    point['answers'] = (
        ('n\n%d\n%d\n%d\n' % date if isinstance(date, tuple) else f'y\n{date}\n')
        + f'{system}\n{elevation}\ny\n{latitude}\n{longitude}\ny\n')
    return point


def chosen_model(models, date):
    matches = [m for m in models
               if (m['first'] == m['last'] and 0.0 <= sub(date, m['first']) < 5.0)
               or (m['first'] != m['last'] and m['first'] <= date <= m['last'])]
    assert len(matches) == 1, date
    return models.index(matches[0])


def point_report(lines, models, point):
    s = chosen_model(models, point['date'])
    row = models[s]
    date, later = point['date'], add(point['date'], 1.0)
    g1 = coefficients(lines, row['line'], row['main'], True)
    if row['rates']:
        g2 = coefficients(lines, row['line'], row['rates'], False)
        degree, now = extrapolate(date, row['epoch'], row['main'], g1, row['rates'], g2)
        _, then = extrapolate(later, row['epoch'], row['main'], g1, row['rates'], g2)
    else:
        first = f32(5.0 * trunc32(div(date, 5.0)))
        second = add(first, 5.0)
        assert row['first'] == first
        nxt = models[s + 1]
        g2 = coefficients(lines, nxt['line'], nxt['main'], True)
        degree, now = interpolate(date, first, row['main'], g1, second, nxt['main'], g2)
        _, then = interpolate(later, first, row['main'], g1, second, nxt['main'], g2)
    geodetic = point['system'] == 1
    where = (geodetic, point['latitude'], point['longitude'], point['km'])
    x, y, z = synthesize(*where[:3], where[3], degree, now)
    dx, dy, dz = synthesize(*where[:3], where[3], degree, then)
    return report(row, point, x, y, z, dx, dy, dz)


# ---- the places: the fixed ones, then random ones over the globe and the model's years

def fixed_places(models):
    first = min(m['first'] for m in models)
    last = max(m['last'] for m in models)
    mid = f'{(first + last) / 2:.3f}'
    top = f'k{min(m["high"] for m in models):.0f}'
    return [
        make_point(mid, 1, 'k0', '90', '0'), make_point(mid, 1, 'k0', '-90', '0'),
        make_point(mid, 1, top, '89.9995', '-45'), make_point(mid, 2, 'k6371.2', '-89.9995', '135'),
        make_point(mid, 1, 'k0', '0', '180'), make_point(mid, 1, 'k0', '0', '-180'),
        make_point(mid, 1, 'k0', '45', '359.5'), make_point(mid, 1, 'f1000', '-33.9', '18.4'),
        make_point(mid, 1, 'm10', '40', '-105.25'), make_point(mid, 2, 'k6971.2', '10', '100'),
        make_point(f'{first:.3f}', 1, 'k0', '51.5', '-0.1'),
        make_point(f'{last:.3f}', 1, 'k0', '-45', '170'),
        make_point((int(first) + 1, 12, 31), 1, 'k0', '60', '-60'),
        make_point((int(first) + 3, 3, 1), 2, 'k6500', '-60', '60'),
        # Radii whose power of the radius ratio (degree 2, 3 and 11) lies next to a halfway
        # point between two floats when multiplied up in double, where only pow itself can say
        # how it rounds.
        make_point(mid, 2, 'k6696.98682', '20', '-30'), make_point(mid, 2, 'k6576.72266', '-50', '75'),
        make_point(mid, 2, 'k6397.7085', '70', '-150'),
    ]


def random_places(models, count, seed):
    rng = random.Random(seed)
    first = min(m['first'] for m in models)
    last = max(m['last'] for m in models)
    low = max(min(m['low'] for m in models), 0.0)
    high = min(m['high'] for m in models)
    places = []
    for k in range(count):
        if k % 3 == 0:
            year = rng.randrange(int(first), int(last))
            date = (year, rng.randint(1, 12), rng.randint(1, 28))
        else:
            date = f'{rng.uniform(first + 0.001, last - 0.001):.3f}'
        if k % 2:
            units = rng.choice('kKmf')
            km = rng.uniform(low, high - 1)
            amount = {'k': km, 'K': km, 'm': km / 1.60935, 'f': km / 0.0003048}[units]
            elevation = f'{units}{amount:.2f}'
            system = 1
        else:
            elevation, system = f'k{rng.uniform(6371.2, 6970.2):.1f}', 2
        # Near the poles, where the rotation and the east sums change form, now and then.
        if k % 7 == 0:
            latitude = f'{rng.choice((-1, 1)) * rng.uniform(89, 90):.3f}'
        else:
            latitude = f'{rng.uniform(-90, 90):.3f}'
        longitude = f'{rng.uniform(-180, 360):.3f}'
        places.append(make_point(date, system, elevation, latitude, longitude))
    return places


def check(program, model_path, count, seed):
    lines, models = read_models(model_path)
    places = fixed_places(models) + random_places(models, count, seed)
    answers = '\n\ny\nreport.txt\n' + '2\n'.join(p['answers'] for p in places) + '0\n'
    with tempfile.TemporaryDirectory() as work:
        run = subprocess.run([os.path.abspath(program), os.path.abspath(model_path)], input=answers.encode(),
                             cwd=work, capture_output=True, timeout=600)
        written = open(os.path.join(work, 'report.txt'), 'rb').read() \
            if os.path.exists(os.path.join(work, 'report.txt')) else b''
    expected = [b'']
    for p in places:
        expected += point_report(lines, models, p)
    got = written.split(b'\r\n')
    want = expected + [b'']  # the last record's CR LF
    failed = 0
    if run.returncode != 0:
        print(f'{program} ended with status {run.returncode}: {run.stderr.decode(errors="replace")}')
        failed += 1
    for k, p in enumerate(places):
        a, b = 1 + 16 * k, 1 + 16 * (k + 1)
        if got[a:b] != want[a:b]:
            failed += 1
            print(f'report {k + 1} differs (answers {p["answers"]!r}):')
            for g, w in zip(got[a:b] + [b''] * 16, want[a:b]):
                print(('   ' if g == w else ' ! ') + repr(w) + ('' if g == w else f'\n   got {g!r}'))
    if len(got) != len(want):
        failed += 1
        print(f'the output file holds {len(got)} lines, {len(want)} expected')
    print(f'{os.path.basename(model_path)}: {len(places) - failed} passed, {failed} failed')
    return 1 if failed else 0


def main(argv):
    if len(argv) >= 3 and argv[0] == 'check':
        count = int(argv[3]) if len(argv) > 3 else 200
        seed = int(argv[4]) if len(argv) > 4 else 1
        return check(argv[1], argv[2], count, seed)
    if len(argv) == 7 and argv[0] == 'report':
        lines, models = read_models(argv[1])
        date = tuple(int(v) for v in argv[2].split('-')) if '-' in argv[2][1:] else argv[2]
        point = make_point(date, int(argv[3]), argv[4], argv[5], argv[6])
        for line in point_report(lines, models, point):
            print(line.decode('latin-1'))
        return 0
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
