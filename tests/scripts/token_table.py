"""The table of tokens (scanner/token_table.cpp) against every list that
repeats it: the scanner's keyword rules, the grammar's tokens, the
playground's highlighter and the Vim, Emacs and TextMate grammars. Each
must name exactly the table's keywords, plurals included."""
import json
import re
import sys
from pathlib import Path

root = Path(__file__).resolve().parents[2]
failures = []


def read(path):
    return (root / path).read_text()


def expect_same(what, got, want):
    if got != want:
        failures.append(f"{what}: missing {sorted(want - got)}, not in the table {sorted(got - want)}")


table = re.findall(r'\{"(\w+)", "([^"]*)", "([^"]*)", C::(\w+)\}', read("scanner/token_table.cpp"))
if len(table) < 20:
    sys.exit(f"FAIL: could read only {len(table)} entries of the token table")
keywords = {(name, spelling, plural) for name, spelling, plural, kind in table if kind == "keyword"}
words = {w for _, spelling, plural in keywords for w in (spelling, plural) if w}

# The scanner: ("const"|"consts"){after} { TOKEN(CONST); } and "of"{after} ...
rules = set()
for spellings, token in re.findall(r'^\(?((?:"[a-z]+"\|?)+)\)?\{after\}\s+\{ TOKEN\((\w+)\); \}', read("scanner/tokens.l"), re.M):
    found = re.findall(r'"([a-z]+)"', spellings)
    rules.add((token, found[0], found[1] if len(found) > 1 else ""))
expect_same("the scanner's keyword rules", rules, keywords)

grammar_tokens = set(re.findall(r"\b([A-Z]+) \d+\b", " ".join(re.findall(r"^%token.*$", read("parser/grammar.y"), re.M))))
expect_same("the grammar's tokens with one spelling", {n for n, *_ in table} & grammar_tokens, {n for n, *_ in table})

language = read("web/src/language.js")
expect_same("the playground's highlighter", set(re.findall(r"'([a-z]+)'", re.search(r"KEYWORDS = new Set\(\[(.*?)\]", language, re.S).group(1))), words)

vim = set()
for line in re.findall(r"^syntax keyword unitc(?:Statement|Declaration|UnitNumber) (.*)$", read("editors/vim/syntax/unitc.vim"), re.M):
    vim.update(line.split())
expect_same("the Vim syntax", vim, words)

emacs = re.search(r"\(defconst unitc-keywords\s+'\((.*?)\)\)", read("editors/emacs/unitc-mode.el"), re.S).group(1)
expect_same("the Emacs mode", set(re.findall(r'"([a-z]+)"', emacs)), words)

# TextMate: each keyword pattern's words; a word is a keyword there when a
# pattern of a keyword-like scope matches all of it.
patterns = []


def collect(node):
    if isinstance(node, dict):
        name = node.get("name", "")
        if "match" in node and re.search(r"keyword|storage|support\.type\.unit\.number", name) and "operator" not in name:
            patterns.append(re.compile(node["match"].replace("(?i)", ""), re.I))
        for value in node.values():
            collect(value)
    elif isinstance(node, list):
        for value in node:
            collect(value)


collect(json.loads(read("editors/unitc.tmLanguage.json"))["repository"]["keywords"])
candidates = words | {w + "s" for w in words} | {"case", "unitss", "begins"}
textmate = {w for w in candidates if any(p.fullmatch(w) for p in patterns)}
expect_same("the TextMate grammar", textmate, words)

for f in failures:
    print(f"FAIL: {f}")
sys.exit(1 if failures else 0)
