#!/usr/bin/env python3
"""Generates the parser's tables from sgml.y and scan_modes.txt.

    python3 filters/sgmlparser/grammar/make_tables.py
        rewrites the committed outputs;
    python3 filters/sgmlparser/grammar/make_tables.py --check DIR
        writes them into DIR and fails unless they equal the committed ones.

Bison builds the LALR(1) automaton (--xml, consistent default reductions only);
everything below works from its XML report: nothing bison computes is typed in
here. The script renumbers the states, packs the action and goto rows into the
engine's base/check/table layout, derives each state's scanner mode and
reserved-name set, checks the figures the parser relies on, and writes
GrammarTables.h/.cpp and GrammarActions.h (the actions' names, from the enum
in sgml.y's prologue) beside this file and GrammarRules.inc into the test tree.
Generation fails, naming the figure, when any self-check does not hold.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..'))
GRAMMAR = os.path.join(HERE, 'sgml.y')
MODES = os.path.join(HERE, 'scan_modes.txt')
OUT_HEADER = os.path.join(HERE, 'GrammarTables.h')
OUT_SOURCE = os.path.join(HERE, 'GrammarTables.cpp')
OUT_ACTIONS = os.path.join(HERE, 'GrammarActions.h')
OUT_RULES = os.path.join(ROOT, 'tests', 'filters', 'sgmlparser', 'GrammarRules.inc')
REGENERATE = 'python3 filters/sgmlparser/grammar/make_tables.py'

# Figures the parser and its scanner depend on.
EXPECT_RULES = 406
EXPECT_CODED_RULES = 202
EXPECT_STATES = 873
EXPECT_NONTERMINALS = 181
EXPECT_TABLE_SIZE = 2634
EXPECT_DEFAULT_REDUCTIONS = 383
EXPECT_MODES = {0: 387, 17: 355, 14: 38, 20: 27, 19: 15, 22: 12, 16: 10}
UNUSED_MODES = (5, 6, 24)
EXPECT_RESERVED = {-1: 70, 0: 793}
EXPECT_SMALL_RESERVED = 10

# Token codes with a fixed meaning in the rules below.
NAME, MDO, DSC, TAGC, VI = 259, 294, 283, 309, 310
TEXT, IGNORED_CHARS, DATA = 262, 264, 267
RESERVED_FIRST, RESERVED_LAST = 325, 424
MDO_FIRST, MDO_LAST = 312, 322
# Tokens that no scanner mode looks for: the end of input, those the actions
# force, the end of a source (recognised in every mode) and the instance's end
# (made of it in the instance's mode), and the one that the grammar names but
# nothing makes.
NOT_SCANNED = set(range(270, 278)) | {269, 266, 268, 0}


class GenerationError(Exception):
    pass


def fail(figure, message):
    raise GenerationError('%s: %s' % (figure, message))


# ---------------------------------------------------------------- sgml.y

def read_enum(prologue, name):
    """The entries of `enum name { ... };` in the prologue, in order: (entry, value,
    comment) for an entry with the comment that follows it on its line, and
    ('', None, comment) for a comment on lines of its own."""
    match = re.search(r'enum\s+%s\s*\{(.*?)\};' % name, prologue, flags=re.S)
    if not match:
        fail('actions', 'no enum %s in the prologue of sgml.y' % name)
    body = match.group(1)
    entries = []
    last_end = 0
    pattern = r'([A-Za-z_]\w*)\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*,|/\*(.*?)\*/|(\S)'
    for item in re.finditer(pattern, body, flags=re.S):
        entry, value, comment, other = item.groups()
        if other:
            fail('actions', 'unexpected %r in enum %s' % (other, name))
        if entry:
            entries.append((entry, int(value, 0), ''))
        else:
            text = ' '.join(w for w in comment.split() if w != '*')
            beside = entries and entries[-1][0] and not entries[-1][2] and \
                '\n' not in body[last_end:item.start()]
            if beside:
                entries[-1] = (entries[-1][0], entries[-1][1], text)
            else:
                entries.append(('', None, text))
        last_end = item.end()
    return entries


def read_actions(text):
    """The action groups and the actions of sgml.y's prologue, each as a list
    of read_enum's entries, with the actions by name (name -> code)."""
    prologue = text.partition('%{')[2].partition('%}')[0]
    groups = read_enum(prologue, 'ActionGroup')
    actions = read_enum(prologue, 'Action')
    group_numbers = {value for name, value, _ in groups if name}
    by_name = {}
    codes = set()
    for name, code, comment in actions:
        if not name:
            continue
        if name in by_name:
            fail('actions', 'two actions named %s' % name)
        if code in codes:
            fail('actions', 'two actions with code 0x%03X' % code)
        if not 0 < code <= 0x7FFF or (code >> 8) & 0x7F not in group_numbers:
            fail('actions', '%s = 0x%03X is in no group of ActionGroup' % (name, code))
        by_name[name] = code
        codes.add(code)
    queued = {name for name, _, comment in actions if name and comment.startswith('queued:')}
    return groups, actions, by_name, queued


def read_grammar(path):
    """Tokens (name -> code), rules [(lhs, rhs, code)] from 1 on, nonterminal order,
    and the actions (read_actions)."""
    text = open(path, encoding='utf-8').read()
    groups, actions, action_code, queued = read_actions(text)
    text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
    head, sep, rest = text.partition('%%')
    if not sep:
        fail('grammar', 'no %% in sgml.y')
    body = rest.partition('%%')[0]
    tokens = {}
    for line in head.splitlines():
        line = line.strip()
        if line.startswith('%token'):
            words = line.split()[1:]
            if len(words) % 2:
                fail('grammar', 'a %%token line needs name-code pairs: %s' % line)
            for name, code in zip(words[::2], words[1::2]):
                tokens[name] = int(code)
    lexemes = re.findall(
        r'\{\s*A\(\s*([A-Za-z_]\w*)\s*\)\s*\}|(%empty)|([A-Za-z_]\w*)|([:|;])|(\S)', body)
    rules = []
    order = []
    lhs = None
    rhs = None
    code = 0
    pending = None

    def mention(symbol):
        if symbol not in tokens and symbol not in order:
            order.append(symbol)

    def finish():
        rules.append((lhs, rhs, code))

    for action, empty, ident, punct, other in lexemes:
        if other:
            fail('grammar', 'unexpected %r in the rules (only { A(Name) } actions)' % other)
        if ident:
            if pending is not None:
                if lhs is not None and rhs is not None:
                    rhs.append(pending)
                    mention(pending)
                else:
                    fail('grammar', 'symbol %s outside a rule' % pending)
            pending = ident
            continue
        if punct == ':':
            if pending is None:
                fail('grammar', 'a rule without a left-hand side')
            if lhs is not None and rhs is not None:
                fail('grammar', 'rule of %s not ended with ;' % lhs)
            lhs = pending
            mention(lhs)
            pending = None
            rhs = []
            code = 0
            continue
        if pending is not None:
            rhs.append(pending)
            mention(pending)
            pending = None
        if empty:
            continue
        if action:
            if code:
                fail('grammar', 'two actions in one rule of %s' % lhs)
            if action not in action_code:
                fail('actions', 'a rule of %s names %s, which enum Action lacks' % (lhs, action))
            if action in queued:
                fail('actions', 'a rule of %s names %s, which is marked queued' % (lhs, action))
            code = action_code[action]
        elif punct == '|':
            finish()
            rhs = []
            code = 0
        elif punct == ';':
            finish()
            lhs = None
            rhs = None
    if pending is not None or rhs is not None:
        fail('grammar', 'the last rule is not ended with ;')
    return tokens, rules, order, (groups, actions)


def read_modes(path, tokens):
    """The mode rows [(text token, flags, delimiters)] and the small reserved sets."""
    modes = {}
    sets = {}
    section = None
    for raw in open(path, encoding='utf-8'):
        line = raw.split('#', 1)[0].split()
        if not line:
            continue
        if line[0] in ('mode', 'set'):
            section = line[0]
            continue
        number = int(line[0])

        def code(name):
            if name not in tokens:
                fail('scan modes', 'unknown token %s' % name)
            return tokens[name]

        if section == 'mode':
            text = 0 if line[1] == 'none' else code(line[1])
            delimiters = [] if line[3:] == ['-'] else [code(n) for n in line[3:]]
            modes[number] = (text, int(line[2]), delimiters)
        elif section == 'set':
            sets[number] = [code(n) for n in line[1:]]
        else:
            fail('scan modes', 'a row before its heading')
    if sorted(modes) != list(range(25)):
        fail('scan modes', 'modes 0 to 24 expected, found %s' % sorted(modes))
    if sorted(sets) != list(range(1, 9)):
        fail('scan modes', 'reserved sets 1 to 8 expected, found %s' % sorted(sets))
    return [modes[m] for m in range(25)], [sets[s] for s in range(1, 9)]


# ---------------------------------------------------------------- bison

def run_bison(grammar):
    bison = shutil.which('bison')
    if not bison:
        fail('bison', 'not found (apt-get install bison)')
    with tempfile.TemporaryDirectory() as tmp:
        report = os.path.join(tmp, 'sgml.xml')
        result = subprocess.run(
            [bison, '--xml=' + report, '-o', os.path.join(tmp, 'sgml.c'),
             '-Dlr.type=lalr', '-Dlr.default-reduction=consistent', grammar],
            capture_output=True, text=True)
        if result.returncode != 0:
            fail('bison', result.stderr.strip())
        return ET.parse(report).getroot()


class State:
    def __init__(self):
        self.kernel = set()      # (rule, dot)
        self.shifts = {}         # token code -> bison state
        self.gotos = {}          # nonterminal name -> bison state
        self.reductions = {}     # token code -> rule
        self.default = None      # rule reduced without a token


def read_automaton(root, tokens, rules):
    symbol_code = {'$end': 0}
    for terminal in root.iter('terminal'):
        name = terminal.get('name')
        if name in tokens:
            symbol_code[name] = tokens[name]
    bison_rules = {}
    for rule in root.find('grammar').find('rules').iter('rule'):
        number = int(rule.get('number'))
        lhs = rule.find('lhs').text
        rhs = [s.text for s in rule.find('rhs').iter('symbol')]
        bison_rules[number] = (lhs, rhs)
    for number, (lhs, rhs, _) in enumerate(rules, start=1):
        if bison_rules.get(number) != (lhs, rhs):
            fail('rules', 'rule %d of sgml.y (%s: %s) is bison\'s %s'
                 % (number, lhs, ' '.join(rhs), bison_rules.get(number)))
    if len(bison_rules) != len(rules) + 1:
        fail('rules', 'bison has %d rules, sgml.y %d' % (len(bison_rules), len(rules) + 1))
    # A conflict shows as a reduction bison disabled (the shift or the other
    # reduction won).
    conflicts = 0
    states = {}
    for node in root.find('automaton').iter('state'):
        state = State()
        number = int(node.get('number'))
        for item in node.find('itemset').iter('item'):
            rule, dot = int(item.get('rule-number')), int(item.get('dot'))
            if dot > 0 or rule == 0:
                state.kernel.add((rule, dot))
        for transition in node.find('actions').find('transitions').iter('transition'):
            symbol, target = transition.get('symbol'), int(transition.get('state'))
            if transition.get('type') == 'shift':
                state.shifts[symbol_code[symbol]] = target
            else:
                state.gotos[symbol] = target
        for reduction in node.find('actions').find('reductions').iter('reduction'):
            if reduction.get('enabled') != 'true':
                conflicts += 1
                continue
            rule = reduction.get('rule')
            rule = 0 if rule == 'accept' else int(rule)
            if reduction.get('symbol') == '$default':
                state.default = rule
            else:
                state.reductions[symbol_code[reduction.get('symbol')]] = rule
        states[number] = state
    return states, conflicts


# ---------------------------------------------------------------- tables

def renumber(states, nonterminal_number):
    """States in creation order: from state 0, successors by ascending symbol
    (tokens by code, then nonterminals by number). Bison's accept state, reached
    by shifting the end of input, is left out: the engine accepts in its final
    state itself."""
    accept = [s for s in states.values() if s.default == 0]
    if len(accept) != 1:
        fail('states', 'expected one accept state, found %d' % len(accept))
    accept_number = [n for n, s in states.items() if s is accept[0]][0]
    order = [0]
    seen = {0: 0, accept_number: None}
    for old in order:
        state = states[old]
        successors = [state.shifts[t] for t in sorted(state.shifts)]
        successors += [state.gotos[n] for n in sorted(state.gotos, key=nonterminal_number.get)]
        for target in successors:
            if target not in seen:
                seen[target] = len(order)
                order.append(target)
    return order, seen


def pack(rows):
    """Places rows (dicts key -> value) in one check/table pair. Rows are taken
    widest first (then fullest, else in the given order); each takes the lowest
    base other than 0 whose slots are free and that no other row uses, so a key
    absent from a row never lands in another row's slot. A row equal to one
    already placed shares its base."""
    order = sorted(range(len(rows)), key=lambda i: (-(max(rows[i][1]) - min(rows[i][1])),
                                                   -len(rows[i][1])))
    check, table = {}, {}
    bases = [0] * len(rows)
    used = set()
    placed = {}
    for i in order:
        shareable, row = rows[i]
        signature = tuple(sorted(row.items()))
        if shareable and signature in placed:
            bases[i] = placed[signature]
            continue
        base = -min(row)
        while base == 0 or base in used or any(base + k in check for k in row):
            base += 1
        for key, value in row.items():
            check[base + key] = key
            table[base + key] = value
        bases[i] = base
        used.add(base)
        if shareable:
            placed[signature] = base
    size = max(check) if check else 0
    return bases, [check.get(n, -1) for n in range(size + 1)], \
        [table.get(n, 0) for n in range(size + 1)], size


def build_tables(states, order, number_of, nonterminals, rules):
    count = len(order)
    new = [states[old] for old in order]
    nt_index = {name: i for i, name in enumerate(nonterminals)}
    default_reduction = [s.default or 0 for s in new]
    shift_rows = [{t: number_of[b] for t, b in s.shifts.items() if number_of[b] is not None}
                  for s in new]
    reduce_rows = [dict(s.reductions) for s in new]
    goto_rows = []
    default_goto = []
    for name in nonterminals:
        entries = {}
        for e, s in enumerate(new):
            if name in s.gotos:
                entries[e] = number_of[s.gotos[name]]
        if entries:
            counts = {}
            for target in entries.values():
                counts[target] = counts.get(target, 0) + 1
            best = min(counts, key=lambda t: (-counts[t], t))
        else:
            best = 0
        default_goto.append(best)
        goto_rows.append({e: t for e, t in entries.items() if t != best})
    rows = [(True, r) for r in shift_rows] + [(True, r) for r in reduce_rows] + \
        [(False, r) for r in goto_rows]
    present = [i for i, (_, r) in enumerate(rows) if r]
    bases, check, table, size = pack([rows[i] for i in present])
    base_of = [0] * len(rows)
    for i, b in zip(present, bases):
        base_of[i] = b
    return {
        'lhs': [-1] + [nt_index[lhs] for lhs, _, _ in rules],
        'ruleLength': [2] + [len(rhs) for _, rhs, _ in rules],
        'defaultReduction': default_reduction,
        'defaultGoto': default_goto,
        'shiftBase': base_of[:count],
        'reduceBase': base_of[count:2 * count],
        'gotoBase': base_of[2 * count:],
        'check': check,
        'table': table,
        'actionCode': [0] + [code for _, _, code in rules],
        'tableSize': size,
        'finalState': number_of[states[0].gotos[nonterminals[0]]],
    }, shift_rows, reduce_rows


# ---------------------------------------------------------------- scanner states

def scanned_tokens(shift_row, reduce_row):
    """The tokens a state can shift or reduce on, as the scanner sees them:
    every MDO-plus-name token counts as MDO; tokens it never scans are left out."""
    tokens = set()
    for t in list(shift_row) + list(reduce_row):
        if MDO_FIRST <= t <= MDO_LAST:
            t = MDO
        if t not in NOT_SCANNED:
            tokens.add(t)
    return tokens


def is_delimiter(t):
    return 279 <= t <= 310


# Kernel items that fix a state's mode, by the first line that fits.
MODE_BY_ITEM = [
    ({(25, 2), (45, 2), (141, 3)}, 1),
    ({(142, 2)}, 2),
    ({(50, 2), (154, 2)}, 3),
    ({(51, 2), (155, 2)}, 4),
    ({(198, 2), (317, 2)}, 7),
    ({(199, 2), (318, 2)}, 8),
    ({(97, 2)}, 9),
    ({(98, 2)}, 10),
    ({(10, 2), (212, 2), (397, 3)}, 11),
    ({(398, 3)}, 12),
    ({(399, 3)}, 13),
    ({(104, 2), (143, 2)}, 0),
    ({(27, 4), (206, 4), (105, 2), (106, 2)}, 15),
    ({(367, 2), (372, 2)}, 21),
]
PROLOG_ITEMS = {(1, 2), (128, 2), (128, 3), (128, 4), (130, 3), (132, 3), (144, 6), (15, 15),
                (366, 1), (368, 1)}
OTHER_PROLOG_AFTER_START = {(1, 1), (2, 1), (134, 1)}
LINK_TYPE_SUBSET_RULES = range(343, 348)
DTD_DECLARATIONS_RULES = set(range(159, 165)) | {166}


def state_mode(state, is_final, tokens, mode17):
    if state.default is not None:
        return 0
    kernel = state.kernel
    for items, mode in MODE_BY_ITEM:
        if kernel & items:
            return mode
    if is_final or (1, 4) in kernel:
        return 0
    delimiters = {t for t in tokens if is_delimiter(t)}
    if not delimiters and not tokens & {TEXT, IGNORED_CHARS, DATA}:
        return 16 if (1, 3) in kernel else 14
    if tokens & {TAGC, VI}:
        return 22
    if kernel & PROLOG_ITEMS:
        return 16
    if OTHER_PROLOG_AFTER_START <= kernel:
        return 19
    if (214, 1) in kernel or any((r, 1) in kernel for r in LINK_TYPE_SUBSET_RULES):
        return 19
    if any((r, 1) in kernel for r in DTD_DECLARATIONS_RULES):
        return 19 if DSC in tokens else 18
    if delimiters <= mode17:
        return 17
    if (247, 4) in kernel:
        return 23
    return 20


def reserved_set(tokens, small_sets):
    if NAME not in tokens:
        return 0
    reserved = {t for t in tokens if RESERVED_FIRST <= t <= RESERVED_LAST}
    if not reserved:
        return -1
    if len(reserved) <= 3:
        for number, members in enumerate(small_sets, start=1):
            if set(members) == reserved:
                return number
        fail('reserved sets', 'no small set holds exactly %s' % sorted(reserved))
    return 0


# ---------------------------------------------------------------- output

def c_array(values, indent='    ', per_line=16):
    width = max(len(str(v)) for v in values) if values else 1
    lines = []
    for i in range(0, len(values), per_line):
        lines.append(indent + ', '.join(str(v).rjust(width) for v in values[i:i + per_line]) + ',')
    return '\n'.join(lines)


def enum_lines(entries, value_format):
    """C++ enumerators, each with its comment beside it (wrapped within 100
    columns, aligned in each paragraph); a comment of its own line starts a
    paragraph."""
    paragraphs = [[]]
    for entry in entries:
        if not entry[0] and paragraphs[-1]:
            paragraphs.append([])
        paragraphs[-1].append(entry)
    lines = []
    for paragraph in paragraphs:
        if lines:
            lines.append('')
        named = [len('    %s = %s,' % (n, value_format % v)) for n, v, _ in paragraph if n]
        width = max(named + [0]) + 2
        for name, value, comment in paragraph:
            if not name:
                lines.extend('    // ' + part for part in textwrap.wrap(comment, 92))
                continue
            entry = '    %s = %s,' % (name, value_format % value)
            parts = textwrap.wrap(comment, 100 - width - 3) or ['']
            lines.append((entry.ljust(width) + '// ' + parts[0]).rstrip())
            lines.extend(' ' * width + '// ' + part for part in parts[1:])
    return lines


ACTIONS_HEAD = '''// Generated by make_tables.py from sgml.y: do not edit.
// After changing sgml.y, run
//     %s
// and commit the outputs; the grammar_tables_current test refuses stale ones.
#pragma once

#include <cstdint>

namespace vx::sgml {

// The groups of the action codes: bits 8 to 14 of a code.
namespace action_group {
enum : uint16_t {'''

ACTIONS_MIDDLE = '''};
}  // namespace action_group

inline constexpr uint16_t ActionGroupOf(uint16_t code)
{
    return static_cast<uint16_t>((code >> 8) & 0x7F);
}

// The rules' actions by the names that sgml.y gives them. A "queued" action
// belongs to no rule: the parse step and the actions queue it themselves.
namespace action {
enum : uint16_t {'''

ACTIONS_TAIL = '''};
}  // namespace action

}  // namespace vx::sgml
'''


def actions_header(actions):
    groups, codes = actions
    lines = [ACTIONS_HEAD % REGENERATE]
    lines.extend(enum_lines(groups, '%d'))
    lines.append(ACTIONS_MIDDLE)
    lines.extend(enum_lines(codes, '0x%03X'))
    lines.append(ACTIONS_TAIL)
    return '\n'.join(lines)


def write_outputs(directory_header, directory_rules, tables, tokens, rules, nonterminals,
                  modes, small_sets, state_modes, state_sets, actions):
    by_code = {code: name for name, code in tokens.items()}
    max_token = max(tokens.values())
    max_delimiters = max(len(d) for _, _, d in modes)
    max_set = max(len(s) for s in small_sets)
    n_rules, n_states = len(tables['lhs']), len(tables['defaultReduction'])
    n_nt, n_slots = len(tables['defaultGoto']), len(tables['check'])

    header = []
    header.append('''// Generated by make_tables.py from sgml.y and scan_modes.txt: do not edit.
// After changing either, run
//     %s
// and commit the outputs; the grammar_tables_current test refuses stale tables.
#pragma once

#include <array>
#include <cstdint>

namespace vx::sgml {

inline constexpr int kRuleCount = %d;
inline constexpr int kStateCount = %d;
inline constexpr int kNonterminalCount = %d;
inline constexpr int kTableSlots = %d;
inline constexpr int kScanModeCount = 25;
inline constexpr int kMaxTokenCode = %d;

// The LALR(1) automaton of sgml.y. A slot n = base + key belongs to a row only
// when 0 <= n <= tableSize and check[n] equals the key (a token for the shift
// and reduce rows, the exposed state for the goto rows). Rule 0 is the accept
// rule; lhs numbers the nonterminals by first mention in sgml.y, the start
// symbol 0.
struct GrammarDescriptor {
    std::array<int16_t, kRuleCount> lhs;
    std::array<int16_t, kRuleCount> ruleLength;
    std::array<int16_t, kStateCount> defaultReduction;  // 0: the state reads a token
    std::array<int16_t, kNonterminalCount> defaultGoto;
    std::array<int16_t, kStateCount> shiftBase;         // 0: no row
    std::array<int16_t, kStateCount> reduceBase;
    std::array<int16_t, kNonterminalCount> gotoBase;
    std::array<int16_t, kTableSlots> check;
    std::array<int16_t, kTableSlots> table;             // a state, or a rule for reduce rows
    std::array<uint16_t, kRuleCount> actionCode;        // 0: none
    int16_t tableSize;
    int16_t finalState;
};

extern const GrammarDescriptor kGrammar;

// Token codes; 0 is the end of input for the automaton.
namespace token {
enum : int16_t {''' % (REGENERATE, n_rules, n_states, n_nt, n_slots, max_token))
    for code in sorted(by_code):
        header.append('    %s = %d,' % (by_code[code], code))
    header.append('''};
}  // namespace token

// The name of each token code as sgml.y spells it; null for unused codes.
extern const std::array<const char*, kMaxTokenCode + 1> kTokenNames;

// One scanner mode: the token for text that starts no delimiter (0: none),
// its flags (1 reference end, 2 instance character, 8 name tokens after
// digits, 16 the main input ends in InstanceEnd) and the delimiter tokens it
// recognises.
struct ScanMode {
    int16_t textToken;
    uint16_t flags;
    uint16_t delimiterCount;
    std::array<int16_t, %d> delimiters;
};

extern const std::array<ScanMode, kScanModeCount> kScanModes;

// Reserved-name sets 1 to 8 (index 0 is set 1): the reserved names and
// keywords a name can become in the states naming the set.
struct ReservedSet {
    uint16_t count;
    std::array<int16_t, %d> tokens;
};

extern const std::array<ReservedSet, 8> kReservedSets;

// Per state: the scanner mode, and the reserved-name set (-1 none: names stay
// Name; 0 all reserved names and keywords; 1 to 8 one of kReservedSets).
extern const std::array<int16_t, kStateCount> kStateMode;
extern const std::array<int16_t, kStateCount> kStateReservedSet;

}  // namespace vx::sgml
''' % (max_delimiters, max_set))

    source = []
    source.append('''// Generated by make_tables.py from sgml.y and scan_modes.txt: do not edit.
#include "GrammarTables.h"

namespace vx::sgml {

constexpr GrammarDescriptor kGrammar = {''')
    for field in ('lhs', 'ruleLength', 'defaultReduction', 'defaultGoto', 'shiftBase',
                  'reduceBase', 'gotoBase', 'check', 'table'):
        source.append('    // %s' % field)
        source.append('    {{')
        source.append(c_array(tables[field], indent='        '))
        source.append('    }},')
    source.append('    // actionCode')
    source.append('    {{')
    source.append(c_array(['0x%03X' % c if c else '0' for c in tables['actionCode']],
                          indent='        '))
    source.append('    }},')
    source.append('    %d,  // tableSize' % tables['tableSize'])
    source.append('    %d,  // finalState' % tables['finalState'])
    source.append('};')
    source.append('')
    source.append('constexpr std::array<const char*, kMaxTokenCode + 1> kTokenNames = [] {')
    source.append('    std::array<const char*, kMaxTokenCode + 1> names{};')
    source.append('    names[0] = "$end";')
    for code in sorted(by_code):
        source.append('    names[%d] = "%s";' % (code, by_code[code]))
    source.append('    return names;')
    source.append('}();')
    source.append('')
    source.append('constexpr std::array<ScanMode, kScanModeCount> kScanModes = {{')
    for number, (text, flags, delimiters) in enumerate(modes):
        names = ', '.join('token::' + by_code[d] for d in delimiters)
        source.append('    {%s, %d, %d, {%s}},  // %d' % (
            'token::' + by_code[text] if text else '0', flags, len(delimiters),
            names, number))
    source.append('}};')
    source.append('')
    source.append('constexpr std::array<ReservedSet, 8> kReservedSets = {{')
    for number, members in enumerate(small_sets, start=1):
        source.append('    {%d, {%s}},  // %d' % (
            len(members), ', '.join('token::' + by_code[m] for m in members), number))
    source.append('}};')
    source.append('')
    source.append('constexpr std::array<int16_t, kStateCount> kStateMode = {{')
    source.append(c_array(state_modes))
    source.append('}};')
    source.append('')
    source.append('constexpr std::array<int16_t, kStateCount> kStateReservedSet = {{')
    source.append(c_array(state_sets))
    source.append('}};')
    source.append('')
    source.append('}  // namespace vx::sgml')

    rules_inc = []
    rules_inc.append('''// Generated by make_tables.py from sgml.y: do not edit.
// The grammar's rules for the tests: each rule's right-hand side as symbol
// codes, tokens by their code and nonterminal n as kNonterminalBase + n.
// Include inside a namespace; needs <array> and <cstdint>.

inline constexpr int kNonterminalBase = 1000;

inline constexpr std::array<const char*, %d> kNonterminalNames = {{''' % len(nonterminals))
    for i in range(0, len(nonterminals), 4):
        rules_inc.append('    ' + ' '.join('"%s",' % n for n in nonterminals[i:i + 4]))
    rules_inc.append('}};')
    rules_inc.append('')
    nt_index = {n: i for i, n in enumerate(nonterminals)}
    flat = []
    starts = []
    for lhs, rhs, _ in [(nonterminals[0], [nonterminals[0], '$end'], 0)] + rules:
        starts.append(len(flat))
        for symbol in rhs:
            if symbol == '$end':
                flat.append(0)
            elif symbol in tokens:
                flat.append(tokens[symbol])
            else:
                flat.append(1000 + nt_index[symbol])
    starts.append(len(flat))
    rules_inc.append('// The left-hand side of each rule; -1 for the accept rule 0.')
    rules_inc.append('inline constexpr std::array<int16_t, %d> kRuleLhs = {{' % (len(rules) + 1))
    rules_inc.append(c_array([-1] + [nt_index[lhs] for lhs, _, _ in rules]))
    rules_inc.append('}};')
    rules_inc.append('')
    rules_inc.append('// Rule r is kRuleSymbols[kRuleStart[r]] up to kRuleStart[r + 1].')
    rules_inc.append('inline constexpr std::array<int16_t, %d> kRuleStart = {{' % len(starts))
    rules_inc.append(c_array(starts))
    rules_inc.append('}};')
    rules_inc.append('')
    rules_inc.append('inline constexpr std::array<int16_t, %d> kRuleSymbols = {{' % len(flat))
    rules_inc.append(c_array(flat))
    rules_inc.append('}};')

    outputs = {
        os.path.join(directory_header, 'GrammarTables.h'): '\n'.join(header),
        os.path.join(directory_header, 'GrammarActions.h'): actions_header(actions),
        os.path.join(directory_header, 'GrammarTables.cpp'): '\n'.join(source) + '\n',
        os.path.join(directory_rules, 'GrammarRules.inc'): '\n'.join(rules_inc) + '\n',
    }
    for path, content in outputs.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8', newline='\n') as f:
            f.write(content)
    return list(outputs)


# ---------------------------------------------------------------- checks

def expect(figure, found, wanted):
    if found != wanted:
        fail(figure, 'found %s, expected %s' % (found, wanted))


def generate(header_dir, rules_dir, grammar=GRAMMAR):
    tokens, rules, nonterminals, actions = read_grammar(grammar)
    modes, small_sets = read_modes(MODES, tokens)
    expect('rules', len(rules) + 1, EXPECT_RULES)
    expect('rules with action codes', sum(1 for r in rules if r[2]), EXPECT_CODED_RULES)
    expect('nonterminals', len(nonterminals), EXPECT_NONTERMINALS)
    root = run_bison(grammar)
    states, conflicts = read_automaton(root, tokens, rules)
    expect('conflicts', conflicts, 0)
    expect('states (bison, with its accept state)', len(states), EXPECT_STATES + 1)
    nt_number = {n: i for i, n in enumerate(nonterminals)}
    order, number_of = renumber(states, nt_number)
    expect('states', len(order), EXPECT_STATES)
    tables, shift_rows, reduce_rows = build_tables(states, order, number_of, nonterminals, rules)
    expect('finalState', tables['finalState'], 1)
    expect('default reductions', sum(1 for r in tables['defaultReduction'] if r),
           EXPECT_DEFAULT_REDUCTIONS)
    expect('tableSize', tables['tableSize'], EXPECT_TABLE_SIZE)

    mode17 = set(modes[17][2])
    state_modes, state_sets = [], []
    for number, old in enumerate(order):
        state = states[old]
        scanned = scanned_tokens(shift_rows[number], reduce_rows[number])
        mode = state_mode(state, number == tables['finalState'], scanned, mode17)
        state_modes.append(mode)
        state_sets.append(reserved_set(scanned, small_sets) if state.default is None else 0)
        if state.default is None:
            missing = {t for t in scanned if is_delimiter(t)} - set(modes[mode][2])
            if missing:
                fail('coverage', 'state %d (mode %d) can shift %s, which its mode lacks'
                     % (number, mode, sorted(missing)))
    histogram = {}
    for m in state_modes:
        histogram[m] = histogram.get(m, 0) + 1
    for mode, count in EXPECT_MODES.items():
        expect('states in mode %d' % mode, histogram.get(mode, 0), count)
    for mode in range(25):
        if mode in EXPECT_MODES:
            continue
        if mode in UNUSED_MODES:
            expect('states in mode %d' % mode, histogram.get(mode, 0), 0)
        elif not 1 <= histogram.get(mode, 0) <= 4:
            fail('states in mode %d' % mode, 'found %d, expected 1 to 4'
                 % histogram.get(mode, 0))
    for value, count in EXPECT_RESERVED.items():
        expect('states with reserved set %d' % value, state_sets.count(value), count)
    expect('states with a small reserved set', sum(1 for s in state_sets if s > 0),
           EXPECT_SMALL_RESERVED)
    return write_outputs(header_dir, rules_dir, tables, tokens, rules, nonterminals, modes,
                         small_sets, state_modes, state_sets, actions)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--check', metavar='DIR',
                        help='generate into DIR and compare with the committed outputs')
    parser.add_argument('--grammar', metavar='FILE', default=GRAMMAR,
                        help='read another grammar (with --check: to see the checks fail)')
    args = parser.parse_args()
    try:
        if args.check:
            written = generate(args.check, args.check, args.grammar)
            committed = [OUT_HEADER, OUT_ACTIONS, OUT_SOURCE, OUT_RULES]
            stale = []
            for new, old in zip(written, committed):
                if not os.path.exists(old) or open(new, 'rb').read() != open(old, 'rb').read():
                    stale.append(os.path.relpath(old, ROOT))
            if stale:
                print('stale grammar tables: %s\nrun: %s\nand commit the outputs'
                      % (', '.join(stale), REGENERATE), file=sys.stderr)
                return 1
            return 0
        generate(HERE, os.path.dirname(OUT_RULES), args.grammar)
        return 0
    except GenerationError as error:
        print('make_tables.py: %s' % error, file=sys.stderr)
        return 1


if __name__ == '__main__':
    sys.exit(main())
