// The views of a checked delivery as HTML text: the overview, the message list, the record list
// and the record view, in the desktop program's table classes (style.css).
(function (global) {
  'use strict';
  const { text, costCentre } = global.Kv5Texts;

  function esc(value) {
    return String(value).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
  }
  // "0" and empty as a blank cell.
  const cell = (value) => (value === '' || value === 0 || value === '0' || value === undefined ? '&nbsp;' : esc(value));
  // 1234567 -> 1'234'567
  const grouped = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, '\'');
  const percent1 = (part, whole) => (whole < 1 ? '' : (part * 100 / whole).toFixed(1) + '%');
  const date = (raw) => (raw && raw.length === 8 ? `${raw.slice(6, 8)}.${raw.slice(4, 6)}.${raw.slice(0, 4)}` : raw || '');

  // Alternating table classes: the first flip selects the odd set.
  class Classes {
    constructor() { this.odd = false; }
    flip() { this.odd = !this.odd; }
    get s() { return this.odd ? 'odd' : 'even'; }
    h2() { return 'tabh2' + this.s; }
    data() { return 'tabdata' + this.s; }
    txt() { return 'tabtext' + this.s; }
    bold() { return 'tabbold' + this.s; }
  }

  // A table built column by column: each column one cost centre or total, each row one measure;
  // the first row in the heading class, the last column in the text class.
  function columnTable(title, columns, classes) {
    const rows = Math.max(...columns.map((c) => c.length));
    let html = `<table class="page"><tr><td class=tabtitbig colspan=${columns.length}>${esc(title)}</td></tr>`;
    for (let r = 0; r < rows; ++r) {
      classes.flip();
      html += '<tr>' + columns.map((c, i) => {
        const cls = r === 0 ? classes.h2() : i === columns.length - 1 ? classes.txt() : classes.data();
        return `<td class=${cls}>${cell(c[r])}</td>`;
      }).join('') + '</tr>';
    }
    return html + '</table>';
  }

  function labelTable(title, rows, classes) {
    let html = `<table class="page"><tr><td class=tabtitbig colspan=2>${esc(title)}</td></tr>`;
    for (const [label, value] of rows) {
      classes.flip();
      html += `<tr><td class=${classes.bold()}>${esc(label)}</td><td class=${classes.txt()}>${esc(value)}</td></tr>`;
    }
    return html + '</table>';
  }

  function overview(o, language, fileDate) {
    const t = (k) => text(k, language);
    const classes = new Classes();
    let html = labelTable(`${t('file')} ${o.layout90 ? '30 Codes' : '10 Codes'}`, [
      [t('burNumber'), o.bur], [t('fileName'), o.fileName], [t('establishment'), o.establishment],
      [t('commune'), o.commune], [t('fileDate'), fileDate], [t('fileSize'), grouped(o.size) + ' Bytes'],
    ], classes);
    if (o.stats.length === 1) {
      const cols = [];
      const total = o.byCostCentre[0];
      for (let g = 1; g < 16; ++g) {
        const c = o.byCostCentre[g];
        if (c.cases > 0) {
          cols.push([costCentre(g, language), c.cases, percent1(c.errors, c.cases), percent1(c.warnings, c.cases),
            percent1(c.hints, c.cases)]);
        }
      }
      cols.push(['Total', total.cases, percent1(total.errors, total.cases), percent1(total.warnings, total.cases),
        percent1(total.hints, total.cases)]);
      cols.push([t('cases'), t('caseCount'), t('withErrors'), t('withWarnings'), t('withHints')]);
      html += columnTable(t('byCostCentre'), cols, classes);
    }
    for (const s of o.stats) {
      const row = (key, g) => (Array.isArray(s[key]) ? s[key][g] || 0 : 0);
      html += labelTable(`MX ${t('line')} ${s.LineNumber}`, [
        [`${t('recordsIn')} MB (${t('mb')})`, s.MX_MBCOUNT], [`MD (${t('md')})`, s.MX_MDCOUNT],
        [`MN (${t('mn')})`, s.MX_MNCOUNT], [`MP (${t('mp')})`, s.MX_MPCOUNT], [`MK (${t('mk')})`, s.MX_MKCOUNT],
        [`MX-${t('errors')}`, s.MX_ERRORCOUNT], [`MX-${t('warnings')}`, s.MX_WARNINGCOUNT], [`MX-${t('hints')}`, s.MX_HINTCOUNT],
        [`${t('cases')} ${t('medication')}`, s.MX_MEDICOUNT],
      ], classes);
      const casesOf = (g) => ['A', 'B', 'C'].reduce((a, k) =>
        a + row(`MX_${k}FALLSTATCOUNT`, g) + row(`MX_${k}FALLTSCOUNT`, g) + row(`MX_${k}FALLAMBCOUNT`, g), 0);
      const treatment = [];
      const drg = [];
      for (let g = 1; g < 16; ++g) {
        if (casesOf(g) <= 0) continue;
        treatment.push([costCentre(g, language), row('MX_AFALLSTATCOUNT', g), row('MX_AFALLTSCOUNT', g), row('MX_AFALLAMBCOUNT', g)]);
        drg.push([costCentre(g, language), row('MX_DRGS0COUNT', g), row('MX_DRGS1COUNT', g), row('MX_DRGSECOUNT', g)]);
      }
      for (const k of ['A', 'B', 'C']) {
        treatment.push([`Total ${k}`, row(`MX_${k}FALLSTATCOUNT`, 0), row(`MX_${k}FALLTSCOUNT`, 0), row(`MX_${k}FALLAMBCOUNT`, 0)]);
      }
      drg.push(['Total', row('MX_DRGS0COUNT', 0), row('MX_DRGS1COUNT', 0), row('MX_DRGSECOUNT', 0)]);
      treatment.push([t('cases'), t('stationary'), t('semiStationary'), t('ambulant')]);
      drg.push([t('cases'), t('drg0'), t('drg1'), t('drgMissing')]);
      html += columnTable(t('treatmentByCostCentre'), treatment, classes);
      html += columnTable(t('drgByCostCentre'), drg, classes);
    }
    return html;
  }

  // The message list: count, share of the cases, type, text, message name.
  function messages(rows, caseTotal, language) {
    const t = (k) => text(k, language);
    const whole = caseTotal > 0 ? caseTotal : 1;
    let html = `<table class="grid"><thead><tr><th>${t('count')}</th><th>%</th><th>${t('type')}</th>` +
      `<th>${t('text')}</th><th>Test</th></tr></thead><tbody>`;
    rows.forEach((m, i) => {
      const share = Math.min(100, m.count * 100 / whole).toFixed(2);
      html += `<tr class="${i % 2 ? 'even' : 'odd'}" data-message="${esc(m.name)}" data-text="${esc(m.text)}" tabindex="0">` +
        `<td class="num">${m.count}</td><td class="num">${share}</td><td class="b">${esc(m.type)}</td>` +
        `<td>${esc(m.text)}</td><td class="b">${esc(m.name)}</td></tr>`;
    });
    return html + '</tbody></table>';
  }

  // The record list: line, the case's lines (DS), the list columns.
  function records(result, language) {
    const t = (k) => text(k, language);
    const titles = result.columns.map((c) => (language === 'd' ? c.de : c.fr));
    let html = `<table class="grid"><thead><tr><th>${t('line')}</th><th>DS</th>` +
      titles.map((x) => `<th>${esc(x)}</th>`).join('') + '</tr></thead><tbody>';
    result.rows.forEach((r, i) => {
      html += `<tr class="${i % 2 ? 'even' : 'odd'}" data-line="${r.line}" tabindex="0"><td class="b num">${r.line}</td>` +
        `<td>${esc(r.kinds)}</td>` + r.cells.map((c) => `<td>${esc(c)}</td>`).join('') + '</tr>';
    });
    return html + '</tbody></table>';
  }

  const TYPE_TEXT = { E: 'error', W: 'warning', H: 'hint' };
  const EMPTY_RUN = 3;  // empty fields in a row that collapse

  // The record view: per line of the case a title row and a row per field (label, variable,
  // raw value, meaning), runs of empty fields collapsed; then the case's messages.
  function record(r, language) {
    const t = (k) => text(k, language);
    const classes = new Classes();
    let html = '<table class="page record">';
    for (const rec of r.records) {
      html += `<tr><td class=tabtitrec colspan=4>${esc(rec.type)} \u2013 ${t('line')} ${rec.line}</td></tr>`;
      for (let i = 0; i < rec.fields.length; ++i) {
        const f = rec.fields[i];
        classes.flip();
        // A run of empty fields (the unused code slots of a case) shows as one "..." row.
        let end = i;
        while (end < rec.fields.length && rec.fields[end].raw === '') ++end;
        if (end - i >= EMPTY_RUN) {
          html += `<tr><td class=${classes.bold()} colspan=4>... ${esc(f.name)} \u2013 ${esc(rec.fields[end - 1].name)}</td></tr>`;
          i = end - 1;
          continue;
        }
        html += `<tr><td class=${classes.data()}>${esc(language === 'd' ? f.de : f.fr)}</td>` +
          `<td class=${classes.txt()}>${esc(f.name)}</td><td class=${classes.txt()}>${cell(f.raw === '0' ? '0 ' : f.raw)}</td>` +
          `<td class=${classes.txt()}>${cell(f.decoded)}</td></tr>`;
      }
    }
    html += '</table>';
    html += `<h2>${t('caseMessages')} (${r.messages.length})</h2><table class="grid"><thead><tr><th>${t('line')}</th>` +
      `<th>${t('type')}</th><th>Test</th><th>${t('text')}</th></tr></thead><tbody>`;
    r.messages.forEach((m, i) => {
      const kind = TYPE_TEXT[m.type];
      html += `<tr class="${i % 2 ? 'even' : 'odd'} type-${esc(m.type)}"><td class="num">${m.line}</td>` +
        `<td>${esc(kind ? t(kind) : m.type)}</td><td class="b">${esc(m.name)}</td><td>${esc(m.text)}` +
        `${m.detail ? ' <span class="detail">' + esc(m.detail) + '</span>' : ''}</td></tr>`;
    });
    return html + '</tbody></table>';
  }

  global.Kv5Views = { overview, messages, records, record, esc, grouped, date };
})(self);
