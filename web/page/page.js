// The page: a point typed or picked on the chart, its field, a series, a
// grid to download, the chart and the poles. Every number shown is text
// the engine wrote (corvane-batch's rows, corvane-map's chart and poles)
// or a number it computed; this script only lays it out. Runs after
// corvane.mjs in one module, once the page is read; the WebAssembly
// build and the default model were unpacked and compiled as it was read
// (first.js).

const $ = (id) => document.getElementById(id);
const first = window.corvaneFirst;

/// facts(), asked once.
let knownFacts = null;
const pageFacts = () => (knownFacts ??= facts());

const fieldIds = ['date', 'lat', 'lon', 'height', 'model'];
const names = {
  D: 'Declination', I: 'Inclination', H: 'Horizontal intensity', X: 'North component',
  Y: 'East component', Z: 'Vertical component (down)', F: 'Total intensity',
};
const state = { model: null, modelName: '', own: null, row: null, chartDrawn: '', runs: 0 };

function setError(id, message) {
  $(`${id}-error`).textContent = message;
  const input = $(id);
  if (input && input.tagName === 'INPUT') input.setAttribute('aria-invalid', message ? 'true' : 'false');
}

function clearErrors() {
  for (const id of [...fieldIds, 'chart', 'series', 'poles', 'grid']) setError(id, '');
}

function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

/// The fields as typed, blanks at either end dropped.
function typed() {
  return {
    date: $('date').value.trim() || today(),
    lat: $('lat').value.trim(),
    lon: $('lon').value.trim(),
    height: $('height').value.trim() || '0',
    unit: $('unit').value,
  };
}

/// The height as corvane-batch reads it with no --units: the unit
/// written out when the number has none.
function heightText(p) {
  return /[a-z]$/i.test(p.height) ? p.height : `${p.height}${p.unit}`;
}

/// A model: one shipped with the page, or the file the user chose.
async function openModel() {
  const choice = $('model').value;
  if (choice === 'own') {
    const file = $('own-file').files[0];
    if (!file) throw new Error('choose a model file');
    if (state.own?.file !== file) {
      state.own = { file, model: await Model.open(file, { name: file.name }) };
    }
    return [state.own.model, file.name];
  }
  if (state.modelName !== choice) {
    state.model = await Model.open(choice);
    state.modelName = choice;
  }
  return [state.model, choice];
}

/// corvane-batch's TSV as rows of fields by column name.
function tsvRows(text) {
  const [head, ...lines] = text.split('\n').filter((l) => l !== '');
  if (head === undefined) return [];
  const keys = head.split('\t');
  return lines.map((line) => Object.fromEntries(line.split('\t').map((v, i) => [keys[i], v])));
}

function cell(tag, text, className) {
  const c = document.createElement(tag);
  c.textContent = text;
  if (className) c.className = className;
  return c;
}

function unitOf(name) {
  return pageFacts().columns.find((c) => c.name === name).unit;
}

/// The digits a value is shown with in the table: its model's precision
/// (0.01° for angles, 0.1′ for their yearly change, 0.1 nT); the copied
/// text keeps every digit.
const shownDigits = { degrees: 2, 'minutes of arc a year': 1, nT: 1, 'nT a year': 1 };

function rounded(text, name) {
  if (text === '') return 'undefined';
  return Number(text).toFixed(shownDigits[unitOf(name)] ?? 2);
}

/// An angle in whole degrees and minutes, rounded to the minute.
function wholeMinutes(angle) {
  const minutes = Math.round(Math.abs(angle) * 60);
  return `${Math.floor(minutes / 60)}° ${minutes % 60}′`;
}

/// A decimal year as a calendar day, the day of the year it falls in.
function calendarDay(year) {
  const y = Math.floor(year);
  const start = Date.UTC(y, 0, 1);
  const days = (Date.UTC(y + 1, 0, 1) - start) / 86400000;
  return new Date(start + Math.floor((year - y) * days + 1e-9) * 86400000).toISOString().slice(0, 10);
}

/// The card: D to the minute and its side, its change, its uncertainty,
/// the model, the prediction and the compass.
function showCard(row, model, flags) {
  const card = $('card');
  card.hidden = false;
  const used = model.models.find((m) => m.name === row.model);
  const d = Number(row.D);
  $('card-d').textContent = row.D === '' ? 'D undefined' : `${wholeMinutes(d)}${Math.round(Math.abs(d) * 60) === 0 ? '' : d < 0 ? ' W' : ' E'}`;
  const dD = Number(row.dD);
  $('card-change').textContent = row.dD === '' ? '' : `changing ${Math.abs(dD).toFixed(1)}′ ${dD < 0 ? 'W' : 'E'} a year`;
  $('card-unc').textContent = row.D_unc ? `± ${wholeMinutes(Number(row.D_unc))}` : '';
  $('card-unc').hidden = !row.D_unc;
  $('card-model').textContent = used ? `${used.name}, for ${used.firstYear} to ${used.lastYear}` : row.model;
  $('card-predicted').textContent = flags.includes('predicted')
    ? `a prediction: ${row.model}'s coefficients end at ${used ? used.predictedFrom : ''}`
    : `not a prediction: within ${row.model}'s coefficients`;
  const { blackout, caution } = pageFacts();
  const warning = $('card-warning');
  warning.textContent = flags.includes('blackout') ? `Compass unreliable: H below ${blackout} nT`
    : flags.includes('caution') ? `Compass with care: H below ${caution} nT` : '';
  warning.className = flags.includes('blackout') ? 'note-blackout' : 'note-caution';
  warning.hidden = warning.textContent === '';
}

function showValues(row, model, published) {
  const values = $('values').tBodies[0];
  const rates = $('rates').tBodies[0];
  values.replaceChildren();
  rates.replaceChildren();
  for (const q of ['D', 'I', 'H', 'X', 'Y', 'Z', 'F']) {
    const tr = document.createElement('tr');
    tr.append(cell('th', `${q}`), cell('td', names[q]), cell('td', rounded(row[q], q), 'num'),
      cell('td', unitOf(q)));
    tr.dataset.q = q;
    values.append(tr);
    if (q === 'D' && row.D !== '') {
      const dm = document.createElement('tr');
      dm.append(cell('th', ''), cell('td', 'as degrees and minutes'), cell('td', degreesMinutes(Number(row.D)), 'num'),
        cell('td', Number(row.D) < 0 ? 'west of true north' : 'east of true north'));
      dm.id = 'declination-dm';
      values.append(dm);
    }
    const rate = `d${q}`;
    const tr2 = document.createElement('tr');
    tr2.dataset.q = rate;
    let unit = unitOf(rate);
    if (q === 'D' && row.dD !== '') unit += Number(row.dD) < 0 ? ', turning west' : ', turning east';
    tr2.append(cell('th', rate), cell('td', `change of ${q}`), cell('td', rounded(row[rate], rate), 'num'),
      cell('td', unit));
    rates.append(tr2);
  }
  const typedDate = $('date').value.trim();
  const day = /^\d{4}-\d{2}-\d{2}$/.test(typedDate) ? typedDate : calendarDay(Number(row.date));
  $('result-head').textContent = `${row.model} on ${day} (${row.date}), latitude ${row.lat}, longitude ${row.lon}, ` +
    `${row.height_km} km ${published ? 'above the ellipsoid (WGS 84)' : 'above sea level'}, from ${model.name}.`;
  const notes = $('notes');
  notes.replaceChildren();
  const flags = row.flags.split(' ').filter((f) => f);
  showCard(row, model, flags);
  const { blackout, caution } = pageFacts();
  const used = model.models.find((m) => m.name === row.model);
  const words = {
    blackout: [`Blackout zone: the horizontal field is below ${blackout} nT here, so a magnetic compass is unreliable; do not navigate by it.`, 'note-blackout'],
    caution: [`Caution zone: the horizontal field is below ${caution} nT here, so a compass may be sluggish and errors in declination are large.`, 'note-caution'],
    predicted: [`Predicted: prediction from ${used ? used.predictedFrom : ''}, the last epoch of ${row.model}'s coefficients; at this later date the field is the model carried forward by its yearly rates, a forecast that grows less accurate with the years.`, ''],
    undefined: ['Undefined: at this place D or I has no value (the horizontal or the total field is zero).', 'note-caution'],
    no_uncertainty: [`No uncertainty: ${row.model}'s makers publish none.`, 'muted'],
  };
  for (const flag of flags) {
    const [text, className] = words[flag] ?? [flag, ''];
    const p = cell('p', text, className);
    p.dataset.flag = flag;
    notes.append(p);
  }
  if (!flags.includes('blackout') && !flags.includes('caution'))
    notes.append(cell('p', `Compass: the horizontal field is strong enough here (at least ${caution} nT) for a compass to be trusted.`, 'muted'));
}

/// No values on show: `why` the reason, by default the field marked.
function clearValues(why = 'see the field marked above.') {
  $('values').tBodies[0].replaceChildren();
  $('rates').tBodies[0].replaceChildren();
  $('notes').replaceChildren();
  $('card').hidden = true;
  $('result-head').textContent = `No result: ${why}`;
}

/// The inputs in the address, so that a link shows the same result.
function address(p) {
  const query = new URLSearchParams();
  query.set('date', p.date);
  if (p.lat) query.set('lat', p.lat);
  if (p.lon) query.set('lon', p.lon);
  query.set('height', heightText(p));
  if ($('model').value !== 'own') query.set('model', $('model').value);
  query.set('element', $('element').value);
  query.set('view', $('view').value);
  return `?${query}`;
}

function readAddress() {
  const query = new URLSearchParams(location.search);
  if (query.has('date')) $('date').value = query.get('date');
  if (query.has('lat')) $('lat').value = query.get('lat');
  if (query.has('lon')) $('lon').value = query.get('lon');
  if (query.has('height')) {
    const h = query.get('height');
    const unit = h.match(/(km|m|ft|mi)$/i);
    $('height').value = unit ? h.slice(0, -unit[1].length) : h;
    $('unit').value = unit ? unit[1].toLowerCase() : 'km';
  }
  for (const [key, id] of [['model', 'model'], ['element', 'element'], ['view', 'view']]) {
    const value = query.get(key);
    if (value !== null && [...$(id).options].some((o) => o.value === value)) $(id).value = value;
    else if (value !== null) setError(key === 'model' ? 'model' : 'chart', `no ${key} "${value}" here`);
  }
}

async function compute() {
  clearErrors();
  const p = typed();
  let model;
  let name;
  try {
    [model, name] = await openModel();
  } catch (e) {
    setError('model', e.message.replace(/^corvane: /, ''));
    clearValues();
    document.body.dataset.runs = String(++state.runs);
    return;
  }
  if (!$('date').value.trim()) $('date').value = p.date;
  const link = address(p);
  history.replaceState(null, '', link);
  $('link').href = link;
  if (!p.lat || !p.lon) {
    if (!p.lat) setError('lat', 'type a latitude, or click the chart');
    if (!p.lon) setError('lon', 'type a longitude, or click the chart');
    clearValues();
    await drawChart(model, p);
    document.body.dataset.runs = String(++state.runs);
    return;
  }
  // Published models take heights above the ellipsoid, the dialog's
  // fixed-format files above sea level.
  const published = model.kind === 'published';
  $('height-ref').textContent = published ? 'above the ellipsoid (WGS 84)' : 'above sea level';
  // corvane-batch's row; where it has none, the check names the field at
  // fault. A point the check lets through and the program refuses shows
  // the program's words.
  const run = model.batch(['--tsv', '--uncertainty', '--units', p.unit], `${p.date} ${p.lat} ${p.lon} ${p.height}\n`);
  const row = tsvRows(run.text)[0];
  const computed = run.status === 0 && row && row.error === '';
  const check = computed ? { fault: null } : model.check([p.date, p.lat, p.lon, p.height], { heightUnit: p.unit });
  if (check.fault) {
    setError(check.fault, check.message);
    clearValues();
    state.row = null;
  } else if (!computed) {
    clearValues(row?.error || run.errors.trim() || 'the point was not computed.');
    state.row = null;
  } else {
    state.row = row;
    state.text = run.text;
    showValues(state.row, model, published);
    // When the first values were on show, in ms from the page's start.
    document.body.dataset.firstResult ??= String(performance.now());
    await new Promise(requestAnimationFrame);
  }
  showPoles(model, p);
  await drawChart(model, p);
  if (state.row) showSeries(model, p);
  document.body.dataset.runs = String(++state.runs);
  $('footer').textContent = `Corvane ${await version()}, model file ${name}.`;
}

/// The chart date: the point's date as typed, or the decimal year
/// corvane-batch read it as.
function chartDate(p) {
  return state.row ? state.row.date : p.date;
}

async function drawChart(model, p) {
  const box = $('chart-box');
  const key = [model.name, $('model').value, $('element').value, $('view').value, chartDate(p), heightText(p)].join('|');
  try {
    if (state.chartDrawn !== key) {
      const heightKm = state.row ? state.row.height_km : 0;
      box.innerHTML = await model.chartSvg({ element: $('element').value, view: $('view').value,
        date: chartDate(p), height: heightKm });
      state.chartDrawn = key;
    }
  } catch (e) {
    setError('chart', e.message.replace(/^corvane: /, ''));
    box.replaceChildren();
    state.chartDrawn = '';
    return;
  }
  markPoint();
}

function markPoint() {
  const svg = $('chart-box').querySelector('svg');
  if (!svg) return;
  svg.querySelector('#corvane-point')?.remove();
  if (!state.row) return;
  const at = chartPoint(Number(state.row.lat), Number(state.row.lon));
  if (!at) return;
  const mark = document.createElementNS('http://www.w3.org/2000/svg', 'g');
  mark.id = 'corvane-point';
  mark.innerHTML = `<circle cx="${at.x}" cy="${at.y}" r="7" fill="none" stroke="#000" stroke-width="3"/>` +
    `<circle cx="${at.x}" cy="${at.y}" r="7" fill="none" stroke="#fff" stroke-width="1.5"/>` +
    `<circle cx="${at.x}" cy="${at.y}" r="2" fill="#000"/>`;
  svg.append(mark);
}

/// A click on the map: its place becomes the point, to four decimals.
function pick(event) {
  const svg = $('chart-box').querySelector('svg');
  if (!svg) return;
  const at = new DOMPoint(event.clientX, event.clientY).matrixTransform(svg.getScreenCTM().inverse());
  const place = chartPlace(at.x, at.y);
  if (!place) return;
  $('lat').value = place.lat.toFixed(4);
  $('lon').value = place.lon.toFixed(4);
  compute();
}

function showSeries(model, p) {
  const from = $('series-from').value.trim() || String(model.years[0]);
  const to = $('series-to').value.trim() || String(model.years[1]);
  const step = $('series-step').value.trim() || '1';
  $('series-from').value = from;
  $('series-to').value = to;
  const run = model.batch(['--tsv', '--units', p.unit, '--series', from, to, step, '--at', p.lat, p.lon, p.height]);
  const head = $('series').tHead;
  const body = $('series').tBodies[0];
  head.replaceChildren();
  body.replaceChildren();
  $('plot').replaceChildren();
  if (run.status === 2) {
    setError('series', run.errors.trim());
    return;
  }
  const rows = tsvRows(run.text);
  const element = $('element').value;
  // The error column only where a row has one.
  const shown = ['date', element, `d${element.replace(/^d/, '')}`, 'flags', 'error']
    .filter((v, i, a) => a.indexOf(v) === i && (v !== 'error' || rows.some((r) => r.error !== '')));
  const tr = document.createElement('tr');
  for (const c of shown) tr.append(cell('th', unitOf(c) ? `${c} (${unitOf(c)})` : c, c === 'flags' || c === 'error' ? '' : 'num'));
  head.append(tr);
  for (const row of rows) {
    const r = document.createElement('tr');
    for (const c of shown) r.append(cell('td', c === 'date' || c === 'flags' || c === 'error' ? row[c] : rounded(row[c], c),
      c === 'flags' || c === 'error' ? '' : 'num'));
    body.append(r);
  }
  plot(rows, element);
}

/// A small line of the element over the years, its ends labelled with
/// their values as the table shows them; drawn at the width it is shown
/// at, so that its text keeps its size on a phone.
function plot(rows, element) {
  const points = rows.filter((r) => r[element] !== '').map((r) => [Number(r.date), Number(r[element]), r]);
  if (points.length < 2) return;
  const w = Math.max(260, Math.round($('plot').clientWidth || 520)), h = 200, m = { l: 76, r: 12, t: 12, b: 28 };
  const xs = points.map((p) => p[0]), ys = points.map((p) => p[1]);
  const [x0, x1] = [Math.min(...xs), Math.max(...xs)];
  let [y0, y1] = [Math.min(...ys), Math.max(...ys)];
  if (y0 === y1) [y0, y1] = [y0 - 1, y1 + 1];
  const X = (x) => m.l + ((x - x0) / (x1 - x0 || 1)) * (w - m.l - m.r);
  const Y = (y) => h - m.b - ((y - y0) / (y1 - y0)) * (h - m.t - m.b);
  const line = points.map((p, i) => `${i ? 'L' : 'M'}${X(p[0]).toFixed(1)},${Y(p[1]).toFixed(1)}`).join('');
  const low = points.find((p) => p[1] === y0) ?? points[0];
  const high = points.find((p) => p[1] === y1) ?? points[0];
  const text = (x, y, t, anchor = 'start') => `<text x="${x}" y="${y}" font-size="13" text-anchor="${anchor}" fill="#3d4657">${t}</text>`;
  $('plot').innerHTML = `<svg viewBox="0 0 ${w} ${h}" role="img" aria-label="${element} over the years">` +
    `<rect x="${m.l}" y="${m.t}" width="${w - m.l - m.r}" height="${h - m.t - m.b}" fill="#fafbfc" stroke="#d5dae3"/>` +
    `<path d="${line}" fill="none" stroke="#1f5fbf" stroke-width="2"/>` +
    text(m.l - 4, Y(y1) + 4, rounded(high[2][element], element), 'end') +
    text(m.l - 4, Y(y0) + 4, rounded(low[2][element], element), 'end') +
    text(m.l, h - 8, points[0][2].date) + text(w - m.r, h - 8, points.at(-1)[2].date, 'end') +
    text(w / 2, h - 8, `${element} (${unitOf(element)})`, 'middle') + '</svg>';
}

function showPoles(model, p) {
  const body = $('pole-table').tBodies[0];
  body.replaceChildren();
  let poles;
  try {
    poles = model.poles(chartDate(p), { height: state.row ? Number(state.row.height_km) : 0 });
  } catch (e) {
    setError('poles', e.message.replace(/^corvane: /, ''));
    return;
  }
  // To the hundredth of a degree, some 1 km: finer than a model places a
  // pole.
  const shown = (v) => (Number.isFinite(v) ? v.toFixed(2) : '-');
  for (const [key, label] of [['north_dip', 'north dip pole'], ['south_dip', 'south dip pole'],
    ['north_geomagnetic', 'north geomagnetic pole'], ['south_geomagnetic', 'south geomagnetic pole']]) {
    const pole = poles[key];
    const tr = document.createElement('tr');
    tr.append(cell('td', label + (pole.found === false ? ' (not found)' : '')), cell('td', shown(pole.lat), 'num'),
      cell('td', shown(pole.lon), 'num'));
    body.append(tr);
  }
}

async function downloadGrid() {
  setError('grid', '');
  const p = typed();
  let model;
  try {
    [model] = await openModel();
  } catch (e) {
    setError('model', e.message.replace(/^corvane: /, ''));
    return;
  }
  // --meta: the file opens with a comment naming the model, its file's
  // SHA-256 and the version.
  const run = model.batch(['--meta', '--units', p.unit, '--grid', $('grid-lat').value.trim(), $('grid-lon').value.trim(),
    '--date', p.date, '--height', p.height]);
  if (run.status === 2) {
    setError('grid', run.errors.trim());
    return;
  }
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([run.text], { type: 'text/csv' }));
  a.download = 'corvane-grid.csv';
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

async function start() {
  // The other files unpacked when first asked for.
  const assets = JSON.parse($('corvane-assets').textContent);
  for (const path of [...Object.values(shippedModels), 'data/coastline.txt'])
    registerFile(path, () => first.files[path] ?? first.unpack(assets.files[path]));
  await init(first.compiled);
  for (const name of Object.keys(shippedModels)) $('model').append(new Option(name, name));
  $('model').append(new Option('your own file…', 'own'));
  $('model').value = first.defaultModel;
  for (const q of quantities) $('element').append(new Option(`${q} (${unitOf(q)})`, q));
  readAddress();
  $('own-file').hidden = $('model').value !== 'own';
  $('point').addEventListener('submit', (e) => {
    e.preventDefault();
    compute();
  });
  $('model').addEventListener('change', () => {
    $('own-file').hidden = $('model').value !== 'own';
    if ($('model').value === 'own' && !$('own-file').files[0]) $('own-file').click();
    else compute();
  });
  $('own-file').addEventListener('change', () => compute());
  $('today').addEventListener('click', () => {
    $('date').value = today();
    compute();
  });
  // Where the browser gives no place, or the user refuses it, nothing is said.
  if (navigator.geolocation) {
    $('locate').hidden = false;
    $('locate').addEventListener('click', () => navigator.geolocation.getCurrentPosition((where) => {
      $('lat').value = where.coords.latitude.toFixed(4);
      $('lon').value = where.coords.longitude.toFixed(4);
      compute();
    }, () => {}));
  }
  $('copy').addEventListener('click', () => {
    if (state.text) navigator.clipboard?.writeText(state.text).catch(() => {});
  });
  for (const id of ['element', 'view']) $(id).addEventListener('change', () => compute());
  $('chart-box').addEventListener('click', pick);
  $('series-form').addEventListener('submit', (e) => {
    e.preventDefault();
    compute();
  });
  $('grid-form').addEventListener('submit', (e) => {
    e.preventDefault();
    downloadGrid();
  });
  await compute();
  document.body.dataset.ready = 'true';
}

// The module's calls, for the browser's console.
window.corvane = { Model, init, version, chartPlace, chartPoint, degreesMinutes, facts, quantities, shippedModels };

start();
