// The compilation as it stands after any event: the parser's stack, the
// symbol table, the code table, the diagnostics and the recovery under
// way, rebuilt from the events. Going forward applies the events in turn;
// going back starts again from the nearest snapshot, kept every
// SNAPSHOT_EVERY events, so that no step replays more than that many.
import { KIND } from './events.js';

const SNAPSHOT_EVERY = 1024;
const JUMP = 'JUMP';

function initial() {
  return {
    at: -1, // the last event applied
    stack: [{ state: 0, span: null }],
    entries: [null],
    size: 0,
    code: [null],
    open: new Set(), // triples whose jump target is still to come
    diagnostics: 0,
    newestEntry: 0,
    newestTriple: 0,
    token: -1, // the event of the last token read
    reduce: -1, // the event of the last reduction
    recovery: null, // {popped: [frames], skipped: [spans]} from a syntax error to its end
    listed: 0,
  };
}

function copy(s) {
  return { ...s, stack: s.stack.slice(), entries: s.entries.slice(), code: s.code.slice(),
    open: new Set(s.open), recovery: s.recovery && { popped: s.recovery.popped.slice(), skipped: s.recovery.skipped.slice() } };
}

export class Replay {
  constructor(log) {
    this.log = log;
    this.snapshots = [copy(initial())]; // snapshots[k]: the state before event k * SNAPSHOT_EVERY
    this.state = initial();
  }

  // The state after event n (-1: before the first).
  seek(n) {
    n = Math.max(-1, Math.min(n, this.log.count - 1));
    if (n < this.state.at) {
      const k = Math.min(Math.floor((n + 1) / SNAPSHOT_EVERY), this.snapshots.length - 1);
      this.state = copy(this.snapshots[k]);
    }
    while (this.state.at < n) {
      const next = this.state.at + 1;
      if (next % SNAPSHOT_EVERY === 0 && this.snapshots.length === next / SNAPSHOT_EVERY) {
        this.snapshots.push(copy(this.state));
      }
      this.apply(next);
    }
    return this.state;
  }

  apply(n) {
    const s = this.state;
    const log = this.log;
    const kind = log.kind(n);
    s.at = n;
    const e = log.get(n);
    s.listed = e.listed;
    switch (kind) {
      case KIND.token:
        s.token = n;
        if (s.recovery && s.recovery.resumed) s.recovery = null;
        break;
      case KIND.shift:
        s.stack.push({ state: e.to, span: e.span ?? log.get(s.token)?.span ?? null, symbol: e.symbol });
        break;
      case KIND.reduce: {
        s.reduce = n;
        const popped = s.stack.splice(s.stack.length - e.length, e.length);
        const first = popped.find((f) => f.span);
        s.stack.push({ state: e.to, span: e.span, symbol: e.symbol, from: first?.span });
        if (s.recovery && s.recovery.resumed) s.recovery = null;
        break;
      }
      case KIND.emit: {
        const triple = { triple: e.triple, opcode: log.doc.opcodes[e.opcode], first: { prefix: e.prefix1, value: e.value1 },
          second: { prefix: e.prefix2, value: e.value2 } };
        s.code[e.triple] = triple;
        s.newestTriple = e.triple;
        const target = triple.opcode === JUMP ? triple.first : triple.second;
        const isJump = triple.opcode === JUMP || /^J/.test(triple.opcode);
        if (isJump && target.value === 0) s.open.add(e.triple);
        break;
      }
      case KIND.patch: {
        const old = s.code[e.triple];
        if (old) {
          const operand = e.operand === 1 ? 'first' : 'second';
          s.code[e.triple] = { ...old, [operand]: { ...old[operand], value: e.value }, patched: true };
        }
        s.open.delete(e.triple);
        s.newestTriple = e.triple;
        break;
      }
      case KIND.enter:
      case KIND.complete:
        s.entries[e.entry.index] = e.entry;
        if (kind === KIND.enter) s.size = e.entry.index;
        s.newestEntry = e.entry.index;
        break;
      case KIND.scope_close:
        s.size = e.value;
        s.entries.length = e.value + 1;
        if (s.newestEntry > e.value) s.newestEntry = 0;
        break;
      case KIND.diagnostic:
        s.diagnostics += 1;
        break;
      case KIND.syntax_error:
        s.recovery = { popped: [], skipped: [], resumed: false };
        break;
      case KIND.pop: {
        const frame = s.stack.pop();
        s.recovery?.popped.push({ ...frame, span: e.span });
        break;
      }
      case KIND.discard:
        s.recovery?.skipped.push({ span: e.span, symbol: e.symbol });
        break;
      case KIND.resume:
        s.stack.push({ state: e.to, span: e.span, symbol: e.symbol });
        if (s.recovery) s.recovery.resumed = true;
        break;
      default:
        break;
    }
  }
}
