#include "alloc/AllocCounter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define GLEAMDROP_ALLOC_VIA_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLEAMDROP_ALLOC_VIA_HOOKS 1
#endif
#endif

namespace alloccount {
namespace {

constexpr int kDepth = 28;
constexpr int kKeptStacks = 64;

struct Stack {
    size_t size;
    int depth;
    void* frames[kDepth];
};

// Plain, constant-initialised thread-locals: reading them allocates nothing,
// so the allocator's entry points may look at them.
thread_local bool t_counting = false;
thread_local bool t_keepStacks = false;
thread_local bool t_inside = false;  // backtrace() may allocate: not counted
thread_local uint64_t t_count = 0;
thread_local uint64_t t_foreign = 0;

Stack g_stacks[kKeptStacks];
int g_kept = 0;
const char* const* g_foreign = nullptr;
size_t g_foreignCount = 0;

bool isForeign(void* const* frames, int depth) {
    for (int f = 0; f < depth; ++f) {
        Dl_info info{};
        if (!dladdr(frames[f], &info) || !info.dli_fname) continue;
        for (size_t k = 0; k < g_foreignCount; ++k)
            if (std::strstr(info.dli_fname, g_foreign[k])) return true;
    }
    return false;
}

void noteAllocation(size_t size) {
    if (!t_counting || t_inside) return;
    t_inside = true;
    Stack s;
    s.size = size;
    s.depth = t_keepStacks || g_foreignCount ? backtrace(s.frames, kDepth) : 0;
    if (g_foreignCount && isForeign(s.frames, s.depth)) {
        ++t_foreign;
    } else {
        ++t_count;
        if (t_keepStacks && g_kept < kKeptStacks) g_stacks[g_kept++] = s;
    }
    t_inside = false;
}

// A function of this program that is not exported (file-local, inlined
// into one) has no name for dladdr; addr2line finds it from the debug
// information when it is installed.
std::string addr2line(const char* file, unsigned long offset) {
    char command[1024];
    std::snprintf(command, sizeof command, "addr2line -f -i -C -e '%s' 0x%lx 2>/dev/null", file,
                  offset);
    // Pairs of lines, function then place, innermost first: the functions
    // inlined at that address, then the one they were inlined into.
    std::string out;
    if (FILE* p = popen(command, "r")) {
        char line[512];
        for (int n = 0; std::fgets(line, sizeof line, p); ++n) {
            line[std::strcspn(line, "\n")] = '\0';
            if (n % 2 == 0) {
                if (n > 0) out += " inlined in ";
                out += line;
            } else {
                out += std::string(" (") + line + ")";
            }
        }
        pclose(p);
    }
    return out.rfind("??", 0) == 0 ? std::string() : out;
}

std::string symbolise(void* address) {
    Dl_info info{};
    char line[512];
    if (dladdr(address, &info) && info.dli_sname) {
        int status = 0;
        char* name = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        std::snprintf(line, sizeof line, "%s+0x%lx", status == 0 && name ? name : info.dli_sname,
                      static_cast<unsigned long>(static_cast<char*>(address) -
                                                 static_cast<char*>(info.dli_saddr)));
        std::free(name);
        return line;
    }
    if (info.dli_fname) {
        // Return addresses point just past the call.
        const unsigned long offset = static_cast<unsigned long>(
            static_cast<char*>(address) - static_cast<char*>(info.dli_fbase) - 1);
        std::string named = addr2line(info.dli_fname, offset);
        if (!named.empty()) return named;
        std::snprintf(line, sizeof line, "%s+0x%lx", info.dli_fname, offset);
        return line;
    }
    std::snprintf(line, sizeof line, "%p", address);
    return line;
}

}  // namespace

#if defined(GLEAMDROP_ALLOC_VIA_HOOKS)
}  // namespace alloccount

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*));

namespace alloccount {
namespace {
void onMalloc(const volatile void*, size_t size) {
    noteAllocation(size);
}
void onFree(const volatile void*) {}
void installHooks() {
    static const bool installed = [] {
        __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
        return true;
    }();
    (void)installed;
}
}  // namespace
#else
namespace {
void installHooks() {}
}  // namespace
#endif

void start(bool keepStacks) {
    installHooks();
    if (keepStacks || g_foreignCount) {
        // The first backtrace() loads the unwinder, which allocates: done
        // here, outside the count.
        void* warm[2];
        backtrace(warm, 2);
    }
    g_kept = 0;
    t_count = 0;
    t_foreign = 0;
    t_keepStacks = keepStacks;
    t_counting = true;
}

uint64_t stop() {
    t_counting = false;
    return t_count;
}

uint64_t count() {
    return t_count;
}

void setForeignLibraries(const char* const* parts, size_t n) {
    g_foreign = parts;
    g_foreignCount = parts ? n : 0;
}

uint64_t foreignCount() {
    return t_foreign;
}

std::string describe() {
    const bool was = t_counting;
    t_counting = false;
    // Identical stacks are told once, with how often they allocated.
    std::vector<int> firstOf(g_kept, -1), times(g_kept, 0);
    for (int i = 0; i < g_kept; ++i) {
        for (int j = 0; j < i && firstOf[i] < 0; ++j)
            if (firstOf[j] < 0 && g_stacks[j].depth == g_stacks[i].depth &&
                std::equal(g_stacks[i].frames, g_stacks[i].frames + g_stacks[i].depth,
                           g_stacks[j].frames))
                firstOf[i] = j;
        ++times[firstOf[i] < 0 ? i : firstOf[i]];
    }
    std::string out;
    for (int i = 0; i < g_kept; ++i) {
        if (firstOf[i] >= 0) continue;
        out += std::to_string(times[i]) + " x " + std::to_string(g_stacks[i].size) + " bytes:\n";
        // The first frames are this file's; the test framework's below the
        // test's own frames tell nothing.
        for (int f = 2; f < g_stacks[i].depth; ++f) {
            const std::string where = symbolise(g_stacks[i].frames[f]);
            if (where.find("testing::") != std::string::npos) break;
            out += "    " + where + "\n";
        }
    }
    if (t_count > static_cast<uint64_t>(g_kept))
        out += "(and " + std::to_string(t_count - g_kept) + " more)\n";
    t_counting = was;
    return out;
}

}  // namespace alloccount

#if !defined(GLEAMDROP_ALLOC_VIA_HOOKS)
// glibc's allocator under its internal names; every replaced entry point
// forwards there, so memory from any of them may be freed by any other.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) noexcept {
    alloccount::noteAllocation(size);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    alloccount::noteAllocation(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) noexcept {
    alloccount::noteAllocation(size);
    return __libc_realloc(p, size);
}

void free(void* p) noexcept {
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) noexcept {
    alloccount::noteAllocation(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    alloccount::noteAllocation(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    alloccount::noteAllocation(size);
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif
