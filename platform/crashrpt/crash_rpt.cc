#include "platform/crashrpt/crash_rpt.h"

#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace crashrpt {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr size_t kMaxFiles = 16;

struct AttachedFile {
  std::string path;
  std::string name;
};

std::mutex g_lock;
bool g_installed = false;
std::string g_folder;  // Ends in "/".
std::string g_header;  // Program, version, properties, client id lines.
std::vector<AttachedFile> g_files;
std::atomic<void (*)()> g_crash_hook{nullptr};
struct sigaction g_old[sizeof(kSignals) / sizeof(kSignals[0])];
volatile sig_atomic_t g_in_handler = 0;

constexpr size_t kAltStackSize = 128 * 1024;
constexpr int kMaxFrames = 64;

// The function symbols of a loaded object, read from its file (mapped
// read-only, so only the pages the handler touches are read in): the
// handler looks addresses up in them without a lock or an allocation.
struct SymbolTable {
  const char* image = nullptr;  // The mapped file.
  size_t image_size = 0;
  const Elf64_Sym* symbols = nullptr;
  size_t count = 0;
  const char* names = nullptr;
  size_t names_size = 0;
  uintptr_t bias = 0;  // Load address minus link address.
};
// The program's own, read at installation.
SymbolTable g_symbols;

// The objects loaded at installation, for frames outside the program: their
// path, the span of their executable segments and, read at the first frame
// that falls in them, their symbols (the project's modules are shared
// libraries in some builds, and their frames need their names as much as
// the program's).
struct LoadedObject {
  uintptr_t begin = 0;
  uintptr_t end = 0;
  uintptr_t base = 0;
  char path[256] = {};
  const char* name = "";  // The file name within |path|.
  SymbolTable symbols;
  bool symbols_read = false;
};
// A desktop program loads some 250 objects (the toolkit's libraries among them).
constexpr size_t kMaxObjects = 384;
LoadedObject g_objects[kMaxObjects];
size_t g_object_count = 0;

void WriteAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    const ssize_t n = write(fd, data, len);
    if (n <= 0)
      return;
    data += n;
    len -= static_cast<size_t>(n);
  }
}

void WriteText(int fd, const char* text) {
  WriteAll(fd, text, strlen(text));
}

// Appends the decimal form of |value| to |buf| at |*pos|.
void AppendNumber(char* buf, size_t size, size_t* pos, unsigned long value) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 24);
  while (n > 0 && *pos + 1 < size)
    buf[(*pos)++] = digits[--n];
  buf[*pos] = '\0';
}

void AppendText(char* buf, size_t size, size_t* pos, const char* text) {
  for (; *text && *pos + 1 < size; ++text)
    buf[(*pos)++] = *text;
  buf[*pos] = '\0';
}

void AppendHex(char* buf, size_t size, size_t* pos, uintptr_t value) {
  static const char kDigits[] = "0123456789abcdef";
  char digits[2 * sizeof(value)];
  int n = 0;
  do {
    digits[n++] = kDigits[value & 0xf];
    value >>= 4;
  } while (value != 0 && n < static_cast<int>(sizeof(digits)));
  AppendText(buf, size, pos, "0x");
  while (n > 0 && *pos + 1 < size)
    buf[(*pos)++] = digits[--n];
  buf[*pos] = '\0';
}

// Appends at most |limit| bytes of the NUL-ended |text| that lies within
// [|text|, |end|).
void AppendBounded(char* buf, size_t size, size_t* pos, const char* text, const char* end) {
  for (; text < end && *text && *pos + 1 < size; ++text)
    buf[(*pos)++] = *text;
  buf[*pos] = '\0';
}

// Maps the ELF file at |path| and finds its symbol table (the full one
// when it is there, the dynamic one otherwise) into |out|; |out| stays empty
// when the file does not read. Uses only system calls, so that the signal
// handler may call it.
void LoadSymbols(const char* path, SymbolTable* out) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  struct stat st {};
  void* image = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(sizeof(Elf64_Ehdr)))
    image = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (image == MAP_FAILED)
    return;
  const char* base = static_cast<const char*>(image);
  const size_t size = static_cast<size_t>(st.st_size);
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(base);
  const bool elf = std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 &&
                   header->e_ident[EI_CLASS] == ELFCLASS64 &&
                   header->e_shentsize == sizeof(Elf64_Shdr) && header->e_shoff < size &&
                   header->e_shnum <= (size - header->e_shoff) / sizeof(Elf64_Shdr);
  if (!elf) {
    munmap(image, size);
    return;
  }
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + header->e_shoff);
  const Elf64_Shdr* table = nullptr;
  for (const Elf64_Word type : {SHT_SYMTAB, SHT_DYNSYM}) {
    for (size_t i = 0; i < header->e_shnum && table == nullptr; ++i) {
      if (sections[i].sh_type == type && sections[i].sh_link < header->e_shnum)
        table = &sections[i];
    }
    if (table != nullptr)
      break;
  }
  const Elf64_Shdr* strings = table != nullptr ? &sections[table->sh_link] : nullptr;
  if (table == nullptr || table->sh_offset > size || table->sh_size > size - table->sh_offset ||
      strings->sh_offset > size || strings->sh_size > size - strings->sh_offset) {
    munmap(image, size);
    return;
  }
  out->image = base;
  out->image_size = size;
  out->symbols = reinterpret_cast<const Elf64_Sym*>(base + table->sh_offset);
  out->count = table->sh_size / sizeof(Elf64_Sym);
  out->names = base + strings->sh_offset;
  out->names_size = strings->sh_size;
}

int NoteObject(dl_phdr_info* info, size_t, void*) {
  const bool program = g_object_count == 0;  // The program comes first.
  if (program)
    g_symbols.bias = info->dlpi_addr;
  if (g_object_count >= kMaxObjects)
    return 1;
  LoadedObject& object = g_objects[g_object_count];
  object = LoadedObject{};
  object.begin = UINTPTR_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_X) == 0)
      continue;
    const uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
    object.begin = begin < object.begin ? begin : object.begin;
    object.end = begin + ph.p_memsz > object.end ? begin + ph.p_memsz : object.end;
  }
  if (object.begin == UINTPTR_MAX)
    return 0;
  object.base = info->dlpi_addr;
  if (program) {
    std::strncpy(object.path, "(program)", sizeof(object.path) - 1);
    object.symbols_read = true;  // The program's are g_symbols.
  } else {
    const char* path = info->dlpi_name != nullptr ? info->dlpi_name : "";
    std::strncpy(object.path, path, sizeof(object.path) - 1);
    // A path cut by the buffer, or one the loader did not give (the vDSO),
    // is not opened.
    object.symbols_read = path[0] != '/' || std::strlen(path) >= sizeof(object.path);
  }
  const char* slash = std::strrchr(object.path, '/');
  object.name = slash != nullptr ? slash + 1 : object.path;
  ++g_object_count;
  return 0;
}

// The name of the function in |table| that holds |address| and the offset
// into it; false when none does.
bool FindSymbol(const SymbolTable& table,
                uintptr_t address,
                const char** name,
                const char** end,
                uintptr_t* offset) {
  if (table.symbols == nullptr || address < table.bias)
    return false;
  const uintptr_t link = address - table.bias;
  const Elf64_Sym* best = nullptr;
  for (size_t i = 0; i < table.count; ++i) {
    const Elf64_Sym& sym = table.symbols[i];
    if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_value == 0 || sym.st_value > link)
      continue;
    if (link < sym.st_value + (sym.st_size != 0 ? sym.st_size : 1) &&
        (best == nullptr || sym.st_value > best->st_value))
      best = &sym;
  }
  if (best == nullptr || best->st_name >= table.names_size)
    return false;
  *name = table.names + best->st_name;
  *end = table.names + table.names_size;
  *offset = link - best->st_value;
  return true;
}

// The loaded object whose code holds |address|, or nullptr.
LoadedObject* ObjectOf(uintptr_t address) {
  for (size_t k = 0; k < g_object_count; ++k) {
    if (address >= g_objects[k].begin && address < g_objects[k].end)
      return &g_objects[k];
  }
  return nullptr;
}

// "#3 0x55d0c2a1b2c3 _ZN3app9CrashHereEv+0x1f" or "... libc.so.6+0x3c04f"
// for each frame of the crashing thread; the names are the linker's
// (mangled) ones, which c++filt turns into C++.
void WriteBacktrace(int fd) {
  void* frames[kMaxFrames];
  const int n = backtrace(frames, kMaxFrames);
  char line[1024];
  size_t pos = 0;
  line[0] = '\0';
  AppendText(line, sizeof(line), &pos, "backtrace=");
  AppendNumber(line, sizeof(line), &pos, static_cast<unsigned long>(n > 0 ? n : 0));
  AppendText(line, sizeof(line), &pos, " frames\n");
  WriteText(fd, line);
  for (int i = 0; i < n; ++i) {
    const auto address = reinterpret_cast<uintptr_t>(frames[i]);
    pos = 0;
    line[0] = '\0';
    AppendText(line, sizeof(line), &pos, "#");
    AppendNumber(line, sizeof(line), &pos, static_cast<unsigned long>(i));
    AppendText(line, sizeof(line), &pos, " ");
    AppendHex(line, sizeof(line), &pos, address);
    AppendText(line, sizeof(line), &pos, " ");
    const char* name = nullptr;
    const char* end = nullptr;
    uintptr_t offset = 0;
    // A return address points after its call: look up the byte before it.
    const uintptr_t inside = i > 0 ? address - 1 : address;
    LoadedObject* object = ObjectOf(inside);
    if (object != nullptr && !object->symbols_read) {
      object->symbols_read = true;
      LoadSymbols(object->path, &object->symbols);
      object->symbols.bias = object->base;
    }
    const SymbolTable* table =
        object == nullptr || object == &g_objects[0] ? &g_symbols : &object->symbols;
    if (FindSymbol(*table, inside, &name, &end, &offset)) {
      AppendBounded(line, sizeof(line), &pos, name, end);
      AppendText(line, sizeof(line), &pos, "+");
      AppendHex(line, sizeof(line), &pos, offset + (inside != address ? 1 : 0));
    } else if (object != nullptr) {
      AppendText(line, sizeof(line), &pos, object->name);
      AppendText(line, sizeof(line), &pos, "+");
      AppendHex(line, sizeof(line), &pos, address - object->base);
    }
    AppendText(line, sizeof(line), &pos, "\n");
    WriteText(fd, line);
  }
}

void CopyFileTo(const char* from, const char* to) {
  const int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return;
  const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out >= 0) {
    char chunk[4096];
    ssize_t n;
    while ((n = read(in, chunk, sizeof(chunk))) > 0)
      WriteAll(out, chunk, static_cast<size_t>(n));
    close(out);
  }
  close(in);
}

// The handler chained after ours: the one installed before (a sanitizer's,
// which then prints its own report), or the default action.
void PassOn(int sig, siginfo_t* info, void* context) {
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != sig)
      continue;
    const struct sigaction& old = g_old[i];
    if ((old.sa_flags & SA_SIGINFO) != 0 && old.sa_sigaction != nullptr) {
      sigaction(sig, &old, nullptr);
      old.sa_sigaction(sig, info, context);
      return;
    }
    if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler != SIG_DFL &&
        old.sa_handler != SIG_IGN && old.sa_handler != nullptr) {
      sigaction(sig, &old, nullptr);
      old.sa_handler(sig);
      return;
    }
  }
  // Let the signal take its default action.
  signal(sig, SIG_DFL);
  raise(sig);
}

void HandleSignal(int sig, siginfo_t* info, void* context) {
  if (g_in_handler == 0) {
    g_in_handler = 1;
    if (void (*hook)() = g_crash_hook.load())
      hook();
    char dir[4096];
    size_t pos = 0;
    dir[0] = '\0';
    AppendText(dir, sizeof(dir), &pos, g_folder.c_str());
    AppendText(dir, sizeof(dir), &pos, "crash_");
    AppendNumber(dir, sizeof(dir), &pos, static_cast<unsigned long>(time(nullptr)));
    AppendText(dir, sizeof(dir), &pos, "_");
    AppendNumber(dir, sizeof(dir), &pos, static_cast<unsigned long>(getpid()));
    if (mkdir(dir, 0700) == 0 || errno == EEXIST) {
      char file[4096];
      size_t fpos = 0;
      file[0] = '\0';
      AppendText(file, sizeof(file), &fpos, dir);
      AppendText(file, sizeof(file), &fpos, "/crashrpt.txt");
      const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd >= 0) {
        char line[64];
        size_t lpos = 0;
        line[0] = '\0';
        AppendText(line, sizeof(line), &lpos, "signal=");
        AppendNumber(line, sizeof(line), &lpos, static_cast<unsigned long>(sig));
        AppendText(line, sizeof(line), &lpos, "\n");
        WriteText(fd, line);
        // The crashing thread: its kernel id and name.
        char thread[16] = {};
        prctl(PR_GET_NAME, thread, 0, 0, 0);
        lpos = 0;
        line[0] = '\0';
        AppendText(line, sizeof(line), &lpos, "thread=");
        AppendNumber(line, sizeof(line), &lpos, static_cast<unsigned long>(syscall(SYS_gettid)));
        AppendText(line, sizeof(line), &lpos, " ");
        AppendBounded(line, sizeof(line), &lpos, thread, thread + sizeof(thread) - 1);
        AppendText(line, sizeof(line), &lpos, "\n");
        WriteText(fd, line);
        WriteText(fd, g_header.c_str());
        WriteBacktrace(fd);
        close(fd);
      }
      // The memory map, so that frames of objects loaded later can be read.
      size_t mpos = 0;
      file[0] = '\0';
      AppendText(file, sizeof(file), &mpos, dir);
      AppendText(file, sizeof(file), &mpos, "/maps.txt");
      CopyFileTo("/proc/self/maps", file);
      for (const AttachedFile& f : g_files) {
        size_t cpos = 0;
        file[0] = '\0';
        AppendText(file, sizeof(file), &cpos, dir);
        AppendText(file, sizeof(file), &cpos, "/");
        AppendText(file, sizeof(file), &cpos, f.name.c_str());
        CopyFileTo(f.path.c_str(), file);
      }
    }
  }
  PassOn(sig, info, context);
}

bool IsSafeName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

int crInstall(const InstallInfo& info) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_installed || info.report_folder.empty())
    return 1;
  std::error_code ec;
  std::filesystem::create_directories(info.report_folder, ec);
  if (!std::filesystem::is_directory(info.report_folder, ec))
    return 2;
  g_folder = info.report_folder;
  if (g_folder.back() != '/')
    g_folder += '/';
  g_header = "app=" + info.app_name + "\nversion=" + info.app_version + "\n";
  g_files.clear();
  // backtrace() loads its unwinder on first use (which allocates): never in
  // the handler.
  void* warm[4];
  backtrace(warm, 4);
  if (g_symbols.symbols == nullptr)
    LoadSymbols("/proc/self/exe", &g_symbols);
  g_object_count = 0;
  dl_iterate_phdr(&NoteObject, nullptr);
  crPrepareThread();
  struct sigaction sa {};
  sa.sa_sigaction = &HandleSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_ONSTACK | SA_SIGINFO;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &sa, &g_old[i]);
  g_installed = true;
  return 0;
}

int crUninstall() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_installed)
    return 1;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &g_old[i], nullptr);
  g_installed = false;
  return 0;
}

int crAddFile2(const std::string& path,
               const std::string& name,
               const std::string& desc,
               uint32_t flags) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_installed || !IsSafeName(name) || g_files.size() >= kMaxFiles)
    return 1;
  std::error_code ec;
  if ((flags & 2) == 0 && !std::filesystem::exists(path, ec))
    return 2;
  g_files.push_back(AttachedFile{path, name});
  g_header += "file=" + name + " (" + desc + ")\n";
  return 0;
}

int crAddProperty(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_installed || name.empty())
    return 1;
  g_header += "property." + name + "=" + value + "\n";
  return 0;
}

int crSetClientId(const std::string& client_id) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_installed)
    return 1;
  g_header += "client_id=" + client_id + "\n";
  return 0;
}

bool crIsInstalled() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_installed;
}

void crSetCrashHook(void (*hook)()) {
  g_crash_hook.store(hook);
}

namespace {

// The alternate stack of one thread, given up when the thread ends.
struct ThreadAltStack {
  void* memory = nullptr;
  ~ThreadAltStack() {
    if (memory == nullptr)
      return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(memory, kAltStackSize);
  }
};

}  // namespace

void crPrepareThread() {
  thread_local ThreadAltStack alt;
  if (alt.memory != nullptr)
    return;
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
    return;  // One is there already (a sanitizer's, or an earlier call's).
  void* memory =
      mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED)
    return;
  stack_t ss{};
  ss.ss_sp = memory;
  ss.ss_size = kAltStackSize;
  if (sigaltstack(&ss, nullptr) != 0) {
    munmap(memory, kAltStackSize);
    return;
  }
  alt.memory = memory;
}

}  // namespace crashrpt
