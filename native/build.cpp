// The system's C compiler, run on the translation, and the cache of its
// shared objects: a file named by a hash of what went into it (the C text,
// the compiler's command and flags), written under a temporary name and
// renamed into place, so that a reader never sees half an object and
// processes that compile the same program at once do not disturb each other.
#include "build.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The compiler is started with this process's environment, so it sees the same PATH, CC and
// temporary-folder settings.
extern char **environ;

namespace unitc::native {
namespace {

// Two 64-bit FNV-1a hashes with different starting points: 128 bits.
std::string hash_of(const std::string &text) {
  std::uint64_t h1 = 0xcbf29ce484222325ull, h2 = 0x84222325cbf29ce4ull;
  for (unsigned char ch : text) {
    h1 = (h1 ^ ch) * 0x100000001b3ull;
    h2 = (h2 ^ ch) * 0x100000001b3ull;
    // Only h2 gets this extra shift and xor, so the two halves follow different recurrences and
    // differ beyond their starting values.
    h2 ^= h2 >> 29;
  }
  // 32 hex digits, two halves of 16 each, plus the null that snprintf writes.
  char out[33];
  std::snprintf(out, sizeof out, "%016llx%016llx", static_cast<unsigned long long>(h1),
                static_cast<unsigned long long>(h2));
  return out;
}

// Splits at runs of whitespace only, and quotes stay ordinary characters: "ccache gcc" becomes
// {"ccache", "gcc"}.
std::vector<std::string> words(const std::string &command) {
  std::vector<std::string> out;
  std::istringstream in(command);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The compiler comes from options.compiler, then from a nonempty CC, and otherwise is "cc".
std::vector<std::string> compiler_command(const NativeOptions &options) {
  std::string command = options.compiler;
  if (command.empty()) {
    const char *cc = std::getenv("CC");
    command = cc && *cc ? cc : "cc";
  }
  std::vector<std::string> out = words(command);
  // A command of spaces alone gives no words; falling back keeps command[0] present for compile
  // and its messages.
  if (out.empty()) out.push_back("cc");
  return out;
}

// Makes the folder and its parents; true when it exists afterwards.
bool make_folder(const std::string &path) {
  // Calls mkdir on each prefix that ends before a '/', and on the whole path. For "/a/b" that is
  // "/a", then "/a/b". Starting at k = 1 means the leading '/' never gives an empty prefix. EEXIST
  // is not an error, and the final stat refuses a path that exists as a file.
  for (std::size_t k = 1; k <= path.size(); ++k) {
    if (k < path.size() && path[k] != '/') continue;
    std::string part = path.substr(0, k);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_CACHE_HOME counts only when it is absolute. An empty result means no cache, and build then
// compiles in a temporary folder.
std::string cache_folder(const NativeOptions &options) {
  if (!options.cache_dir.empty()) return options.cache_dir;
  const char *xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/unitc";
  const char *home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.cache/unitc";
  return "";
}

// A name no other process or thread uses at the same time.
std::string unique_suffix() {
  // The pid separates processes, the atomic counter separates threads and calls within one
  // process, and the clock adds more variety.
  static std::atomic<unsigned> counter{0};
  return std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
}

// Up to three lines of the compiler's errors, joined with " | " for a one-line message. It is
// empty when the file is missing or empty.
std::string first_lines(const std::string &path) {
  std::ifstream in(path);
  std::string text, line;
  for (int k = 0; k < 3 && std::getline(in, line); ++k) text += (k ? " | " : "") + line;
  return text;
}

// Runs the compiler on `source` into `object`.
void compile(const std::vector<std::string> &command, const NativeOptions &options, const std::string &source,
             const std::string &object) {
  std::vector<std::string> args = command;
  // -shared and -fPIC make an object that dlopen can load. -w keeps warnings out of the error
  // file. options.flags follow, so a later -O given there is the one that GCC-style compilers use.
  for (const char *a : {"-O2", "-shared", "-fPIC", "-w"}) args.push_back(a);
  for (const std::string &f : options.flags) args.push_back(f);
  for (const std::string &a : {std::string("-o"), object, source}) args.push_back(a);
  std::vector<char *> argv;
  // argv points into the strings of args, which live until compile returns.
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string errors = object + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output is discarded. Errors go to a file named after the object's unique name, so compiles
  // running at the same time never share it.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawnp searches PATH for argv[0] and returns an error number rather than setting errno,
  // which is why strerror takes `failed`.
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    std::remove(errors.c_str());
    throw NativeError(NativeError::Kind::no_compiler,
                      "--native needs a C compiler: cannot run '" + command[0] + "': " + std::strerror(failed) +
                          " (install gcc or set CC)");
  }
  int status = 0;
  // A signal can interrupt waitpid with EINTR; the loop then waits again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::string said = first_lines(errors);
  std::remove(errors.c_str());
  // Exit status 127 is how a spawned child may report that the program could not be executed, so
  // it counts as a missing compiler rather than a failed compile.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    throw NativeError(NativeError::Kind::no_compiler,
                      "--native needs a C compiler: '" + command[0] + "' cannot be run (install gcc or set CC)");
  // Being killed by a signal counts as a failed compile as well.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw NativeError(NativeError::Kind::compile_failed,
                      "the C compiler '" + command[0] + "' failed on the translation" +
                          (said.empty() ? std::string() : ": " + said));
}

void *load(const std::string &path) {
  // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here and not during a
  // run. RTLD_LOCAL keeps this object's symbols, such as main_program, out of the resolution of
  // later loads.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char *why = dlerror();
    throw NativeError(NativeError::Kind::load_failed,
                      "cannot load the compiled program " + path + ": " + (why ? why : "unknown reason"));
  }
  return handle;
}

bool write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  // Checking after close also catches a failed open, write or flush.
  return !out.fail();
}

}  // namespace

Built build(const std::string &c_text, const NativeOptions &options) {
  std::vector<std::string> command = compiler_command(options);
  std::string key = c_text + "\n/* compiled by";
  for (const std::string &w : command) key += " " + w;
  for (const std::string &f : options.flags) key += " " + f;
  std::string name = hash_of(key);

  Built built;
  std::string folder = cache_folder(options);
  bool cached = !folder.empty() && make_folder(folder);
  std::string temporary_folder;
  if (!cached) {
    // No cache to be had: compile in a folder of our own, removed after loading.
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/unitc-XXXXXX";
    // mkdtemp replaces the XXXXXX in pattern's own buffer, so pattern then holds the folder's real
    // name.
    if (!mkdtemp(pattern.data()))
      throw NativeError(NativeError::Kind::compile_failed, "no folder to compile in: " + pattern);
    folder = temporary_folder = pattern;
  }
  built.path = folder + "/" + name + ".so";
  // A readable cached object is loaded as it is: compiled_now stays false and seconds stays 0.
  if (cached && access(built.path.c_str(), R_OK) == 0) {
    built.handle = load(built.path);
    return built;
  }
  // The leading dot hides the work files. The unique suffix lets two processes compile the same
  // program at once without writing the same files; only the rename below uses the final name.
  std::string stem = folder + "/." + name + "-" + unique_suffix();
  std::string source = stem + ".c", object = stem + ".so";
  if (!write_file(source, c_text))
    throw NativeError(NativeError::Kind::compile_failed, "cannot write the translation to " + source);
  auto start = std::chrono::steady_clock::now();
  try {
    compile(command, options, source, object);
  } catch (...) {
    std::remove(source.c_str());
    std::remove(object.c_str());
    if (!temporary_folder.empty()) rmdir(temporary_folder.c_str());
    throw;
  }
  built.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  built.compiled_now = true;
  std::remove(source.c_str());
  // rename replaces the target in one step, so a reader sees either no object or a whole one. If
  // rename fails, the object is loaded from its temporary name instead.
  if (std::rename(object.c_str(), built.path.c_str()) != 0) built.path = object;
  built.handle = load(built.path);
  // The file is unlinked after dlopen. The loaded mapping stays usable, and removing the file
  // leaves the folder empty for rmdir.
  if (!temporary_folder.empty()) {
    std::remove(built.path.c_str());
    rmdir(temporary_folder.c_str());
  }
  return built;
}

}  // namespace unitc::native
