"""The engine modules' include graph, and the check that each module includes only what it links.

Modules are the folders of src/platform, and "components" for the registration files at its top;
a file that includes "platform/<other>/..." depends on <other>. The link lists come from src/platform/modules.cmake, the one table the CMake reads too.
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PLATFORM = ROOT / "src" / "platform"
INCLUDE = re.compile(r'^\s*#\s*include\s*"platform/([A-Za-z0-9_]+)/')
SOURCES = (".h", ".hpp", ".cpp", ".inl")
ROOT_MODULE = "components"  # PlatformComponents.*, which include every module with components


def module_of(path):
    rel = path.relative_to(PLATFORM)
    return rel.parts[0] if len(rel.parts) > 1 else ROOT_MODULE


def include_edges():
    """{module: {included module: [(file, line number), ...]}} for every engine file."""
    edges = {}
    for path in sorted(PLATFORM.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        module = module_of(path)
        uses = edges.setdefault(module, {})
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) != module:
                uses.setdefault(match.group(1), []).append((path.relative_to(ROOT), number))
    return edges


def declared_links():
    """{module: [modules it links]} from the lb_module(...) lines of src/platform/modules.cmake."""
    table = PLATFORM / "modules.cmake"
    text = re.sub(r"#.*", "", table.read_text(encoding="utf-8"))
    links = {}
    for match in re.finditer(r"lb_module\(\s*([A-Za-z0-9_]+)([^)]*)\)", text):
        words = match.group(2).split()
        deps = []
        if "DEPENDS" in words:
            for word in words[words.index("DEPENDS") + 1:]:
                if word.isupper():
                    break
                deps.append(word)
        links[match.group(1)] = deps
    return links


def closure(graph, start):
    seen, todo = set(), [start]
    while todo:
        for nxt in graph.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def cycles(graph):
    """Strongly connected groups of more than one module (Tarjan)."""
    index, low, stack, on, out, counter = {}, {}, [], set(), [], [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on.add(node)
        for nxt in graph.get(node, ()):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return out
