// The native engine's host: translates programs, has them compiled and
// loaded (build.cpp), and runs one on a thread of its own whose stack is
// sized for the deepest nesting of calls that the depth limit allows. It
// gives the global cells and the memory for local arrays, and reports how
// the run ended exactly as the interpreter reports it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>

#include "build.h"
#include "translate.h"
#include "unitc/engine.h"
#include "unitc/native.h"

namespace unitc {

using native::NativeRt;
using native::Translation;

namespace {

// max_cells is clamped to this value, and frame limits never exceed it.
constexpr std::int64_t CELL_LIMIT = INT32_MAX;
// Cells allocated with the fixed ones at the start, as the interpreter does.
constexpr std::int64_t INITIAL_FRAME_CELLS = std::int64_t{1} << 14;
// The C stack beyond the calls' own: the host's, and a margin below which a
// call stops as out of memory rather than overflowing.
constexpr std::size_t STACK_SPARE = std::size_t{16} << 20;
// stack_floor lies this far above the low end of the mapped stack. Generated calls stop with
// FAULT_MEMORY below it, so the call in progress still has this much room.
constexpr std::size_t STACK_MARGIN = std::size_t{1} << 20;
// Caps the mapping. With MAP_NORESERVE, only the pages actually touched need memory.
constexpr std::size_t STACK_MOST = std::size_t{4} << 30;

using Entry = int (*)(NativeRt *);

// The memory for the locals of calls with arrays: blocks that never move
// (formals point into them), reused as calls return and come again.
struct FrameMemory {
  // sizes[k] is the cell count of blocks[k]. Each block is its own allocation, so growing the
  // vector never moves the cells that formals point into.
  std::vector<std::unique_ptr<std::int32_t[]>> blocks;
  std::vector<std::int64_t> sizes;

  // The generated code calls this when rt->end - rt->top < cells. Blocks up to rt->block hold
  // active frames, so the search starts after it. Failing that, a new block gets max(cells,
  // INITIAL_FRAME_CELLS, twice the last block): after a block of 16384 cells, needing 100 gives
  // 32768. If that allocation fails, exactly `cells` is tried next. A result of 0 makes the call
  // stop with FAULT_MEMORY.
  static int grow(NativeRt *rt, std::int64_t cells) {
    auto &m = *static_cast<FrameMemory *>(rt->host);
    std::size_t k = static_cast<std::size_t>(rt->block + 1);
    for (; k < m.blocks.size(); ++k)
      if (m.sizes[k] >= cells) return m.use(rt, k);
    std::int64_t size = std::max({cells, INITIAL_FRAME_CELLS, m.sizes.empty() ? 0 : 2 * m.sizes.back()});
    for (std::int64_t want : {size, cells}) {
      std::int32_t *p = new (std::nothrow) std::int32_t[static_cast<std::size_t>(want)];
      if (!p) continue;
      m.blocks.emplace_back(p);
      m.sizes.push_back(want);
      return m.use(rt, m.blocks.size() - 1);
    }
    return 0;
  }
  // The whole block becomes free space. A returning call restores the caller's top, end and block,
  // so later blocks get reused.
  int use(NativeRt *rt, std::size_t k) {
    rt->block = static_cast<std::int64_t>(k);
    rt->top = blocks[k].get();
    rt->end = rt->top + sizes[k];
    return 1;
  }
};

// This lives on run_on_stack's stack, which outlives the thread because pthread_join waits for it.
struct Launch {
  Entry entry;
  NativeRt *rt;
};

void *start(void *arg) {
  auto *launch = static_cast<Launch *>(arg);
  // The entry's return value is not needed: how the run ended is left in rt.
  launch->entry(launch->rt);
  return nullptr;
}

// Runs the entry on a thread whose stack holds max_depth nested calls;
// false when no such thread could be had.
bool run_on_stack(Entry entry, NativeRt &rt, std::int64_t per_call) {
  // For example, max_depth 10000 at 400 bytes per call asks for 4000000 bytes plus STACK_SPARE. On
  // failure the size is halved, never below STACK_SPARE; a smaller stack only means that
  // FAULT_MEMORY comes at a shallower depth.
  std::size_t want = std::min<std::size_t>(
      STACK_MOST, static_cast<std::size_t>(rt.max_depth) * static_cast<std::size_t>(per_call) + STACK_SPARE);
  void *stack = MAP_FAILED;
  for (; want >= STACK_SPARE; want /= 2) {
    stack = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (stack != MAP_FAILED) break;
  }
  if (stack == MAP_FAILED) return false;
  // The stack grows toward the mapping's low end, so the floor is measured up from the mapping's
  // start.
  rt.stack_floor = static_cast<const char *>(stack) + STACK_MARGIN;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, want);
  Launch launch{entry, &rt};
  pthread_t thread;
  bool ok = pthread_create(&thread, &attr, start, &launch) == 0;
  pthread_attr_destroy(&attr);
  // The stack is unmapped only after the thread has ended. If creation fails, the caller reports
  // out of memory.
  if (ok) pthread_join(thread, nullptr);
  munmap(stack, want);
  return ok;
}

}  // namespace

// programs, translations and entries are parallel, indexed by program. An entry is null where
// translation failed.
struct NativeModule::Impl {
  std::vector<const Result *> programs;
  std::vector<Translation> translations;
  std::vector<Entry> entries;
  std::string c_text;
  native::Built built;

  RunResult run(std::size_t k, const RunOptions &options) const;
  void conclude(std::size_t k, const NativeRt &rt, std::int64_t initial, RunResult &result) const;
};

NativeModule::NativeModule(const std::vector<const Result *> &programs, const NativeOptions &options)
    : impl_(std::make_unique<Impl>()) {
  Impl &m = *impl_;
  m.programs = programs;
  m.c_text = native::prelude();
  bool any = false;
  for (std::size_t k = 0; k < programs.size(); ++k) {
    std::string prefix;
    // With several programs, the prefixes u0_, u1_, and so on keep their function names apart
    // within the one C text that is compiled once for all of them.
    if (programs.size() > 1) prefix.append("u").append(std::to_string(k)).append("_");
    m.translations.push_back(native::translate(*programs[k], prefix));
    if (!m.translations.back().ok) continue;
    m.c_text += m.translations.back().code + "\n";
    any = true;
  }
  m.entries.assign(programs.size(), nullptr);
  // When nothing translated, nothing is compiled; every entry stays null and each run goes to the
  // interpreter.
  if (!any) return;
  m.built = native::build(m.c_text, options);
  // unitc_rt_size is defined by the prelude. Comparing it with the host's NativeRt refuses an
  // object whose struct differs in size.
  auto *size = static_cast<const unsigned long *>(dlsym(m.built.handle, "unitc_rt_size"));
  if (!size || *size != sizeof(NativeRt))
    throw NativeError(NativeError::Kind::load_failed, "the compiled program " + m.built.path + " does not fit this unitc");
  for (std::size_t k = 0; k < programs.size(); ++k) {
    if (!m.translations[k].ok) continue;
    m.entries[k] = reinterpret_cast<Entry>(dlsym(m.built.handle, m.translations[k].entry.c_str()));
    if (!m.entries[k])
      throw NativeError(NativeError::Kind::load_failed, "the compiled program " + m.built.path + " lacks " +
                                                            m.translations[k].entry);
  }
}

NativeModule::~NativeModule() {
  // handle is null when nothing was compiled.
  if (impl_ && impl_->built.handle) dlclose(impl_->built.handle);
}

// at() throws std::out_of_range for an index past the programs.
bool NativeModule::translated(std::size_t k) const { return impl_->entries.at(k) != nullptr; }
bool NativeModule::compiled_now() const { return impl_->built.compiled_now; }
double NativeModule::compile_seconds() const { return impl_->built.seconds; }
const std::string &NativeModule::c_text() const { return impl_->c_text; }

RunResult NativeModule::run(std::size_t k, const RunOptions &options) const {
  try {
    return impl_->run(k, options);
  } catch (const std::bad_alloc &) {
    return engine::out_of_memory("during the run");
  }
}

RunResult NativeModule::Impl::run(std::size_t k, const RunOptions &options) const {
  const Result &compiled = *programs.at(k);
  const Translation &tr = translations[k];
  // A negative max_cells counts as 0.
  std::int64_t limit = std::clamp<std::int64_t>(options.max_cells, 0, CELL_LIMIT);
  // A traced run, a table no compiler makes, and a run the cell limit
  // refuses are the interpreter's.
  if (options.trace || !entries[k] || tr.global_cells > limit) return unitc::run(compiled, options);

  // Frames may use what the limit leaves after the globals. With 100 global cells, 150 fixed cells
  // and a limit of 10000, limit_top is 10050 and frame_limit is 9900.
  std::int64_t limit_top = std::min(tr.fixed_cells + (limit - tr.global_cells), CELL_LIMIT);
  // At least the fixed cells, plus up to INITIAL_FRAME_CELLS more within the limit. In the example
  // above: min(16534, 10050) = 10050 cells, zero-filled by the ().
  std::int64_t size = std::max(tr.fixed_cells, std::min(tr.fixed_cells + INITIAL_FRAME_CELLS, limit_top));
  std::unique_ptr<std::int32_t[]> cells(new (std::nothrow) std::int32_t[static_cast<std::size_t>(size)]());
  if (!cells)
    return engine::out_of_memory("before the run could start: its " + std::to_string(tr.fixed_cells) +
                         " cells could not be allocated");
  FrameMemory memory;
  NativeRt rt{};
  rt.g = cells.get();
  // A max_steps of 0 or less sets no limit.
  std::int64_t initial = options.max_steps > 0 ? options.max_steps : INT64_MAX;
  rt.budget = initial;
  rt.frame_limit = limit_top - tr.fixed_cells;
  rt.max_depth = std::max(options.max_depth, 0);
  // -1 makes grow's first search start at block 0.
  rt.block = -1;
  rt.grow = &FrameMemory::grow;
  rt.host = &memory;
  // The first frame block is reserved before the run starts.
  if (!FrameMemory::grow(&rt, INITIAL_FRAME_CELLS) || !run_on_stack(entries[k], rt, tr.stack_per_call))
    return engine::out_of_memory("before the run could start: no stack for its calls");
  RunResult result;
  conclude(k, rt, initial, result);
  result.globals = engine::global_values(compiled, rt.g);
  return result;
}

void NativeModule::Impl::conclude(std::size_t k, const NativeRt &rt, std::int64_t initial, RunResult &result) const {
  const Result &compiled = *programs[k];
  const Translation &tr = translations[k];
  using O = RunResult::Outcome;
  // A finished run stores its steps left in rt->budget through unitc_run. For a stop, STOP has
  // already given back the failing block's steps that were not taken.
  result.steps = initial - rt.budget;
  if (rt.fault == native::FAULT_NONE) {
    result.outcome = O::finished;
    return;
  }
  result.triple = rt.triple;
  // Triples are numbered from 1, and code is indexed from 0.
  result.where = compiled.code[rt.triple - 1].span.begin;
  result.outcome = O::runtime_error;
  switch (rt.fault) {
    case native::FAULT_STEPS:
      result.outcome = O::step_limit;
      result.message = engine::step_limit_message(result.steps);
      break;
    case native::FAULT_ZERO:
      result.message = engine::zero_divisor_message(compiled.code[rt.triple - 1].opcode);
      break;
    case native::FAULT_BOUNDS: {
      // translate records an ArrayAt for each element triple. at() throws if the triple has none.
      const native::ArrayAt &a = tr.arrays.at(rt.triple);
      result.message = engine::bounds_message(rt.index, a.name, a.low, a.size);
      break;
    }
    case native::FAULT_DEPTH:
      result.message = engine::depth_message(rt.max_depth);
      break;
    case native::FAULT_CELLS:
      result.message = engine::cells_message();
      break;
    case native::FAULT_MEMORY:
      result.outcome = O::out_of_memory;
      // The stop code sets rt->depth to max_depth - depth_left.
      result.message = engine::frame_memory_message(rt.depth);
      break;
    default:
      // This covers FAULT_MESSAGE: an argument-count message stored at translation time, keyed by
      // the call's triple.
      result.message = tr.messages.at(rt.triple);
      break;
  }
}

std::string emit_c(const Result &compiled) {
  if (!compiled.runnable) return "";
  Translation tr = native::translate(compiled, "");
  // The prelude is still emitted, so the output is valid C even when the program is left to the
  // interpreter.
  if (!tr.ok) return native::prelude() + "/* not translated (" + tr.why + "): the interpreter runs it */\n";
  return native::prelude() + tr.code + "\n";
}

RunResult run_native(const Result &compiled, const RunOptions &options, const NativeOptions &native) {
  if (options.trace || !compiled.runnable) return run(compiled, options);
  // Each call builds a module for one program, which compiles or finds the object in the cache
  // every time.
  NativeModule module({&compiled}, native);
  return module.run(0, options);
}

}  // namespace unitc
