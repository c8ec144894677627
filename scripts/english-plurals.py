#!/usr/bin/env python3
"""Fills the English numerus forms that lupdate leaves unfinished.

The sources say "%n track(s)" and "%n address(es)"; English needs the two
forms spelt out. Run after update_translations; forms already given stay.
    python3 scripts/english-plurals.py translations/wavecrate_en.ts
"""
import html
import re
import sys

UNFINISHED = re.compile(
    r'(<source>(?P<source>[^<]*)</source>\s*)<translation type="unfinished">\s*'
    r'<numerusform></numerusform>\s*<numerusform></numerusform>\s*</translation>')


def forms(source):
    one = re.sub(r'\((?:e?s)\)', '', source)
    many = re.sub(r'\((e?s)\)', r'\1', source)
    return one, many


def fill(match):
    source = html.unescape(match.group('source'))
    one, many = forms(source)
    return (match.group(1) + '<translation>\n'
            f'            <numerusform>{html.escape(one, quote=False)}</numerusform>\n'
            f'            <numerusform>{html.escape(many, quote=False)}</numerusform>\n'
            '        </translation>')


for path in sys.argv[1:]:
    with open(path, encoding='utf-8') as file:
        text = file.read()
    filled, count = UNFINISHED.subn(fill, text)
    with open(path, 'w', encoding='utf-8') as file:
        file.write(filled)
    print(f'{path}: {count} filled')
