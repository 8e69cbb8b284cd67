// The floating-point from_chars of the WebAssembly build against the
// native C++ library's: the same verdict, length and bits for every
// number, above all for the decimals that lie at or next to the midpoint
// of two floats or two doubles, where only a correctly rounded reading
// gets every bit right.
// Usage: node decimal_check.mjs NATIVE_PROGRAM WASM_PROGRAM
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { WASI } from 'node:wasi';
import os from 'node:os';
import path from 'node:path';

const [nativeProgram, wasmProgram] = process.argv.slice(2);

// A small fixed generator, so every run checks the same numbers.
let seed = 12345n;
function next() {
  seed = (seed * 6364136223846793005n + 1442695040888963407n) & 0xffffffffffffffffn;
  return seed >> 11n;
}
const below = (n) => Number(next() % BigInt(n));

// The exact decimal of mantissa * 2^exponent, in scientific notation.
function exactDecimal(mantissa, exponent) {
  let digits;
  let point;
  if (exponent >= 0) {
    digits = (mantissa << BigInt(exponent)).toString();
    point = digits.length;
  } else {
    digits = (mantissa * 5n ** BigInt(-exponent)).toString();
    point = digits.length + exponent;
  }
  return { digits, point };
}

// The midpoint of two neighbouring binary numbers of `bits` bits of
// mantissa, cut after some digits or nudged past, written as d.ddde±x.
function nearMidpoint(bits, lowest, highest) {
  const mantissa = (1n << BigInt(bits - 1)) + (next() % (1n << BigInt(bits - 1)));
  const exponent = lowest + below(highest - lowest);
  const { digits, point } = exactDecimal(2n * mantissa + 1n, exponent - 1);
  const kept = 1 + below(Math.min(digits.length, 60));
  let body = digits.slice(0, kept);
  const way = below(3);
  if (way === 1 && kept < digits.length) body = digits;
  if (way === 2) body = digits + '1';
  const sign = below(2) ? '-' : '';
  return `${sign}${body[0]}.${body.slice(1) || '0'}e${point - 1}`;
}

function plain() {
  const pick = (chars, n) => Array.from({ length: n }, () => chars[below(chars.length)]).join('');
  return (
    ['', '-', '+', ' '][below(4)] +
    pick('0123456789', below(14)) +
    ['', '.'][below(2)] +
    pick('0123456789', below(14)) +
    ['', 'e', 'E-', 'e+', 'e-9', 'x'][below(6)] +
    (below(2) ? String(below(400)) : '') +
    ['', 'x', '.', ' ', '(', 'e'][below(6)]
  );
}

const edges = [
  '3.4028235e38', '3.40282357e38', '3.4028236e38', '1e39', '1e-45', '7e-46', '7.1e-46', '1e-46',
  '1e-40', '0e999999', '1e-99999', '0.0000e-999999', '.', '-', '1.e5', '.e5', '1e', '1e+', '-0',
  'inf', '-INFINITY', 'infinit', 'nan', '-nan', 'nan(abc)', 'nan(', 'nan(a-b)', 'nan(z)', 'NaN(Z)', 'nan(A_z9)', '0x1p3', '1.5e2x',
  '00012.500', '1e309', '1e-330', '2e-324', '3e-324', '2.4703282292062328e-324',
  '1.7976931348623158e308', '1.7976931348623159e308', '40.1', '-105.25', '2027.5',
];
const numbers = [...edges];
for (let i = 0; i < 20000; ++i) numbers.push(nearMidpoint(24, -149, 128));
for (let i = 0; i < 20000; ++i) numbers.push(nearMidpoint(53, -1074, 1024));
for (let i = 0; i < 20000; ++i) numbers.push(plain());
const input = numbers.join('\n') + '\n';

const expected = execFileSync(nativeProgram, { input, maxBuffer: 1 << 26 }).toString();

/// The WebAssembly program's output for `input`, run with `args`.
async function runWasm(args, input) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'corvane-decimal-'));
  try {
    const inputFile = path.join(folder, 'numbers.txt');
    const outputFile = path.join(folder, 'bits.txt');
    fs.writeFileSync(inputFile, input);
    const stdin = fs.openSync(inputFile, 'r');
    const stdout = fs.openSync(outputFile, 'w');
    const wasi = new WASI({ version: 'preview1', args: ['decimal_check', ...args], stdin, stdout, returnOnExit: true });
    const module = await WebAssembly.instantiate(fs.readFileSync(wasmProgram), wasi.getImportObject());
    wasi.start(module.instance);
    fs.closeSync(stdout);
    fs.closeSync(stdin);
    return fs.readFileSync(outputFile, 'utf8');
  } finally {
    fs.rmSync(folder, { recursive: true });
  }
}
const got = await runWasm([], input);

const want = expected.split('\n');
const have = got.split('\n');
let bad = 0;
for (let i = 0; i < numbers.length; ++i) {
  if (want[i] !== have[i] && bad++ < 10)
    console.error(`"${numbers[i]}": native ${want[i]}, wasm ${have[i]}`);
}
if (want.length !== have.length) console.error(`${want.length} lines native, ${have.length} wasm`);
if (bad > 0 || want.length !== have.length) process.exit(1);
console.log(`${numbers.length} numbers read the same`);

/// Whether the number at the start of `text` is meant to be read the
/// quick way, as a float and as a double ('-' where no finite number
/// starts it): its digits, the point left out, a whole number of at most
/// 2^24 (2^53), and its power of ten within 10 (22) either way; an
/// exponent past 1000 before its last digit is never read so.
function quickly(text) {
  const [matched, whole, fraction = ''] = /^-?(\d*)(?:\.(\d*))?/.exec(text);
  if (whole === '' && fraction === '') return '-';
  const exponent = /^[eE]([+-]?)(\d+)/.exec(text.slice(matched.length));
  let scale = -fraction.length;
  if (exponent) {
    let value = 0;
    for (const digit of exponent[2]) {
      if (value > 1000) return 'ss';
      value = value * 10 + Number(digit);
    }
    scale += exponent[1] === '-' ? -value : value;
  }
  const digits = BigInt(whole + fraction);
  const verdict = (bits, powers) => (digits <= 2n ** BigInt(bits) && Math.abs(scale) <= powers ? 'q' : 's');
  return verdict(24, 10) + verdict(53, 22);
}

const quickEdges = ['16777216', '16777217', '-16777216e-10', '9007199254740992', '9007199254740993',
  '000000000000000000000009007199254740992', '1e10', '1e11', '1e-10', '1e-11', '1e22', '1e23', '1e-22',
  '1e-23', '0.0000000001', '0.00000000001', '123.456e+7', '5e0000000000000000000000000000000000001',
  `0.${'0'.repeat(9999)}1e10000`, `0.${'0'.repeat(9999)}1e100000`, '1e1000', '.5', '5.', '-0'];
const texts = [...quickEdges, ...numbers];
const verdicts = (await runWasm(['quick'], texts.join('\n') + '\n')).split('\n');
let wrong = 0;
texts.forEach((text, i) => {
  if (verdicts[i] !== quickly(text) && wrong++ < 10)
    console.error(`"${text.slice(0, 60)}": read the quick way ${verdicts[i]}, meant ${quickly(text)}`);
});
if (wrong > 0) process.exit(1);
console.log(`${texts.length} numbers read the quick way where meant`);
