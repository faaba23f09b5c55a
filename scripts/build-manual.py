#!/usr/bin/env python3
"""Turns the chapters of the operation manual into one PDF.

    build-manual.py <chapter folder> <screens folder> <output PDF>

The chapters are the folder's Markdown files in the order of their names;
manual.css gives the page (A4, Noto Sans CJK JP, title page, table of
contents, page numbers). Pictures are named "screens/<file>" in the chapters.
The PDF is written whole or not at all.
"""
import html
import os
import re
import sys
import tempfile

try:
    import markdown
    import weasyprint
except ImportError as e:
    sys.exit(f"build-manual.py: {e.name} is missing; scripts/install-deps.sh installs it")

TITLE = "ＲＦＭ分析 ぺけろ様"
SUBTITLE = "操作マニュアル"


def chapters(folder):
    return sorted(f for f in os.listdir(folder) if f.endswith(".md"))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    folder, screens, output = sys.argv[1:]
    body = []
    toc = []
    for number, name in enumerate(chapters(folder), start=1):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        part = markdown.markdown(text, extensions=["tables", "fenced_code"])
        heading = re.search(r"<h1>(.*?)</h1>", part)
        anchor = f"chapter-{number}"
        if heading:
            toc.append((anchor, heading.group(1)))
            part = part.replace("<h1>", f'<h1 id="{anchor}">', 1)
        body.append(f'<section class="chapter">{part}</section>')
    toc_html = "".join(f'<li><a href="#{a}">{t}</a></li>' for a, t in toc)
    page = f"""<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>{html.escape(TITLE)} {SUBTITLE}</title></head>
<body>
<section class="title-page"><p class="product">{html.escape(TITLE)}</p><p class="subtitle">{SUBTITLE}</p>
<p class="maker">ケクスシステム</p></section>
<nav class="toc"><h1>目次</h1><ol>{toc_html}</ol></nav>
{''.join(body)}
</body></html>"""
    css = weasyprint.CSS(filename=os.path.join(folder, "manual.css"))
    document = weasyprint.HTML(string=page, base_url=os.path.dirname(os.path.abspath(screens)) + "/")
    out_dir = os.path.dirname(os.path.abspath(output))
    fd, temp = tempfile.mkstemp(dir=out_dir, prefix=".manual-", suffix=".pdf")
    os.close(fd)
    try:
        document.write_pdf(temp, stylesheets=[css])
        # A new file as the user's umask makes it (mkstemp makes it 0600).
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(temp, 0o666 & ~mask)
        os.replace(temp, output)
    except BaseException:
        os.unlink(temp)
        raise


if __name__ == "__main__":
    main()
