// The page's language. French is the page's own and stands in index.html; English comes from
// po/en.po through texts-en.js (web/page_texts.py, at build time). The player's choice on the
// page's switch is kept in localStorage and in a cookie the server's pages read; without one the
// browser's languages decide, French where none is known. The game takes the language when it
// starts (page.js passes --lang), so a switch reloads only where no game is running.
'use strict';

const KorvalinLang = (() => {
  const kChoice = 'korvalin-langue';
  const kCookie = 'korvalin-lang';
  const kKnown = ['fr', 'en'];
  const catalogues = self.KorvalinTexts || {};

  function kept() {
    try {
      return localStorage.getItem(kChoice);
    } catch (e) {
      return null;  // storage refused: the browser's languages decide
    }
  }
  function wanted() {
    if (kKnown.includes(kept())) return kept();
    for (const l of navigator.languages || [navigator.language || '']) {
      const primary = String(l).toLowerCase().split('-')[0];
      if (kKnown.includes(primary)) return primary;
    }
    return 'fr';
  }

  const lang = { code: wanted(), changed: () => {} };
  lang.tr = (french) => {
    const texts = catalogues[lang.code];
    return (texts && texts[french]) || french;
  };
  // "{name}" in the translated text replaced by values.name: the order may change in English.
  lang.trf = (french, values) =>
    lang.tr(french).replace(/\{(\w+)\}/g, (all, k) => (k in values ? String(values[k]) : all));

  // index.html's texts: data-tr marks an element whose text is translated, data-tr-attr an
  // attribute. The French stays in the HTML, read once, for a switch back; a text the scripts
  // have changed since (the status line) is theirs and stays.
  const french = new Map(), frenchAttr = new Map(), shown = new Map();
  function applyPage() {
    document.documentElement.lang = lang.code;
    for (const el of document.querySelectorAll('[data-tr]')) {
      if (!french.has(el)) french.set(el, el.textContent);
      else if (el.textContent !== shown.get(el)) continue;
      el.textContent = lang.tr(french.get(el));
      shown.set(el, el.textContent);
    }
    for (const el of document.querySelectorAll('[data-tr-attr]')) {
      const name = el.getAttribute('data-tr-attr');
      if (!frenchAttr.has(el)) frenchAttr.set(el, el.getAttribute(name));
      el.setAttribute(name, lang.tr(frenchAttr.get(el)));
    }
    for (const b of document.querySelectorAll('#langues button'))
      b.setAttribute('aria-pressed', String(b.lang === lang.code));
  }

  lang.choose = (code) => {
    if (!kKnown.includes(code) || code === lang.code) return;
    lang.code = code;
    try {
      localStorage.setItem(kChoice, code);
    } catch (e) {}
    document.cookie = `${kCookie}=${code}; Path=/; Max-Age=31536000; SameSite=Lax`;
    applyPage();
    lang.changed(code);
  };

  // index.html puts every marked element before its scripts: translated before the first paint.
  applyPage();
  for (const b of document.querySelectorAll('#langues button'))
    b.addEventListener('click', () => lang.choose(b.lang));
  return lang;
})();
const tr = KorvalinLang.tr;
const trf = KorvalinLang.trf;
