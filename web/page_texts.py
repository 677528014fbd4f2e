#!/usr/bin/env python3
"""The page's texts for gettext: index.html's marked texts, and the page's catalogue.

Usage:
  page_texts.py pot INDEX_HTML OUTPUT_POT
      index.html's texts (data-tr: the element's text; data-tr-attr: that attribute) as a .pot
      beside the one xgettext makes of the scripts' tr()/trf().
  page_texts.py catalogue PO_FILE OUTPUT_JS INDEX_HTML SCRIPT...
      texts-en.js: the translations of the texts the page uses (index.html's and the scripts'),
      as `self.KorvalinTexts.en`, read by web/lang.js. Fuzzy and empty entries stay French.
"""
import html.parser
import json
import os
import re
import sys


class MarkedTexts(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.texts = []  # (text, line)
        self.open = []   # [tag, parts, line] of elements whose text is wanted

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        line = self.getpos()[0]
        if 'data-tr-attr' in a and a.get(a['data-tr-attr']):
            self.texts.append((a[a['data-tr-attr']], line))
        if 'data-tr' in a:
            self.open.append([tag, [], line])

    def handle_data(self, data):
        for o in self.open:
            o[1].append(data)

    def handle_endtag(self, tag):
        if self.open and self.open[-1][0] == tag:
            _, parts, line = self.open.pop()
            self.texts.append((''.join(parts), line))


def html_texts(path):
    parser = MarkedTexts()
    with open(path, encoding='utf-8') as f:
        parser.feed(f.read())
    return parser.texts


JS_CALL = re.compile(r"""\btrf?\(\s*(?:'((?:[^'\\\n]|\\.)*)'|"((?:[^"\\\n]|\\.)*)")""")


def js_unescape(text):
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t'}.get(m.group(1), m.group(1)), text)


def script_texts(path):
    with open(path, encoding='utf-8') as f:
        source = f.read()
    return [js_unescape(m.group(1) if m.group(1) is not None else m.group(2))
            for m in JS_CALL.finditer(source)]


def po_quote(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n') + '"'


def write_pot(index, output):
    seen = {}
    for text, line in html_texts(index):
        seen.setdefault(text, []).append(line)
    with open(output, 'w', encoding='utf-8') as out:
        out.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n')
        for text, lines in seen.items():
            refs = ' '.join(f'web/{os.path.basename(index)}:{n}' for n in lines)
            out.write(f'#: {refs}\nmsgid {po_quote(text)}\nmsgstr ""\n\n')


def read_po(path):
    """msgid → msgstr for the translated entries, fuzzy ones left out."""
    entries = {}
    with open(path, encoding='utf-8') as f:
        blocks = re.split(r'\n\s*\n', f.read())
    for block in blocks:
        fuzzy, field, current = False, None, {}
        for line in block.splitlines():
            line = line.strip()
            if line.startswith('#,') and 'fuzzy' in line:
                fuzzy = True
            elif line.startswith('msgid '):
                field, current['msgid'] = 'msgid', json.loads(line[6:])
            elif line.startswith('msgstr '):
                field, current['msgstr'] = 'msgstr', json.loads(line[7:])
            elif line.startswith('"') and field:
                current[field] += json.loads(line)
        if not fuzzy and current.get('msgid') and current.get('msgstr'):
            entries[current['msgid']] = current['msgstr']
    return entries


def write_catalogue(po, output, index, scripts):
    wanted = {t for t, _ in html_texts(index)}
    for s in scripts:
        wanted.update(script_texts(s))
    found = read_po(po)
    texts = {k: found[k] for k in sorted(wanted) if k in found}
    body = json.dumps(texts, ensure_ascii=False, indent=0, sort_keys=True)
    tmp = output + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as out:
        out.write('// Made by web/page_texts.py from po/en.po: the page\'s English.\n')
        out.write('self.KorvalinTexts = Object.assign(self.KorvalinTexts || {}, { en: ')
        out.write(body + ' });\n')
    os.replace(tmp, output)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == 'pot':
        write_pot(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 5 and sys.argv[1] == 'catalogue':
        write_catalogue(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main()
