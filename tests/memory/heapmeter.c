// The heap meter: preloaded into tarvo-box on the receiver's build (under the emulator),
// it counts the heap blocks held on the plug-in's behalf and remembers the most bytes
// held at once. A block is the plug-in's when the innermost frame of its allocation
// that lies in the plug-in or in the program lies in the plug-in: the plug-in's own
// malloc, and the C library's on its behalf (an opendir buffer, the stdout buffer),
// count; tarvo-box's own allocations, those of the host calls the game makes included,
// do not. The C library calls that tarvo-box takes over (open, opendir ...) count as the
// C library's, as on a receiver. The frames are found through the stack's back chain,
// which every 32-bit PowerPC frame keeps.
//
// Environment:
//   TARVO_HEAPMETER_REPORT  the file the report is written to when the process exits
//   TARVO_HEAPMETER_PLUGIN  the plug-in's file name (default tarvo.so)
// The report: "plugin found" (or "plugin missing"), "peak BYTES", then one line
// "block BYTES OFFSET" for each block held at the peak, OFFSET the return address of the
// innermost call in the plug-in that led to it, from the plug-in's load address (hex);
// "overflow" when more blocks were held at once than the meter can follow.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#if !defined(__powerpc__) || defined(__powerpc64__)
#error "the heap meter walks the stack of 32-bit PowerPC frames"
#endif

// The C library's own allocator, which every call here passes on to.
extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void __libc_free(void* block);
extern void* __libc_memalign(size_t alignment, size_t size);
extern void* __libc_valloc(size_t size);
extern void* __libc_pvalloc(size_t size);

enum { kMaxRanges = 8, kMaxBlocks = 1024, kMaxDepth = 256 };

typedef struct {
    uintptr_t start, end;
} Range;

typedef struct {
    void* block;
    size_t size;
    uintptr_t from; // the return address in the plug-in
} Block;

static Range program[kMaxRanges], plugin[kMaxRanges];
static int programRanges, pluginRanges;
static uintptr_t pluginBase;
static int pluginFound;
static const char* pluginName = "tarvo.so";
static const char* reportPath;

static Block held[kMaxBlocks], heldAtPeak[kMaxBlocks];
static int heldCount, heldAtPeakCount, overflow;
static size_t current, peak;
static volatile char lock;
static void* cLibrary;        // the C library's handle
static __thread int metering; // inside the meter's own lookups, which are never counted

// A small memory of the program's return addresses: whether each is in a C library call
// that the program takes over.
enum { kRemembered = 64 };
static struct {
    uintptr_t address;
    int cLibraryCall;
} remembered[kRemembered];
static int rememberedCount;

static void enter(void) {
    while (__atomic_test_and_set(&lock, __ATOMIC_ACQUIRE)) {
    }
}

static void leave(void) {
    __atomic_clear(&lock, __ATOMIC_RELEASE);
}

static int within(const Range* ranges, int count, uintptr_t address) {
    for (int i = 0; i < count; ++i)
        if (address >= ranges[i].start && address < ranges[i].end) return 1;
    return 0;
}

// The executable segments of the program (the first object listed) and of the plug-in.
static int findObject(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    int* index = data;
    const char* name = info->dlpi_name != NULL ? info->dlpi_name : "";
    const char* base = strrchr(name, '/');
    base = base != NULL ? base + 1 : name;
    int isProgram = *index == 0;
    int isPlugin = !isProgram && strcmp(base, pluginName) == 0;
    ++*index;
    if (!isProgram && !isPlugin) return 0;
    if (isProgram && programRanges > 0) return 0;
    Range* ranges = isProgram ? program : plugin;
    int* count = isProgram ? &programRanges : &pluginRanges;
    for (int i = 0; i < info->dlpi_phnum && *count < kMaxRanges; ++i) {
        const ElfW(Phdr)* segment = &info->dlpi_phdr[i];
        if (segment->p_type != PT_LOAD || (segment->p_flags & PF_X) == 0) continue;
        ranges[*count].start = info->dlpi_addr + segment->p_vaddr;
        ranges[*count].end = ranges[*count].start + segment->p_memsz;
        ++*count;
    }
    if (isPlugin) {
        pluginBase = info->dlpi_addr;
        pluginFound = 1;
        return 1;
    }
    return 0;
}

// Whether an address of the program lies in a function that the C library defines too:
// one of the calls that tarvo-box takes over, passed on to the C library.
static int inTakenOverCall(uintptr_t address) {
    for (int i = 0; i < rememberedCount; ++i)
        if (remembered[i].address == address) return remembered[i].cLibraryCall;
    Dl_info info;
    const ElfW(Sym)* symbol = NULL;
    int taken = 0;
    if (cLibrary != NULL && dladdr1((void*)address, &info, (void**)&symbol, RTLD_DL_SYMENT) &&
        info.dli_sname != NULL && symbol != NULL &&
        address < (uintptr_t)info.dli_saddr + symbol->st_size) {
        void* theirs = dlsym(cLibrary, info.dli_sname);
        taken = theirs != NULL && theirs != info.dli_saddr;
    }
    if (rememberedCount < kRemembered) {
        remembered[rememberedCount].address = address;
        remembered[rememberedCount].cLibraryCall = taken;
        ++rememberedCount;
    }
    return taken;
}

// The return address in the plug-in of the innermost call that decides whose block is
// allocated, or 0 when it is not the plug-in's. first is the allocating call's own
// return address, frame its own frame.
static uintptr_t pluginCaller(uintptr_t first, void** frame) {
    if (metering) return 0;
    ++metering;
    uintptr_t found = 0;
    if (!pluginFound) {
        int index = 0;
        dl_iterate_phdr(findObject, &index);
    }
    uintptr_t address = first;
    void** at = frame[0]; // the caller's frame
    for (int depth = 0; pluginFound && depth < kMaxDepth; ++depth) {
        if (within(plugin, pluginRanges, address)) {
            found = address;
            break;
        }
        if (within(program, programRanges, address) && !inTakenOverCall(address)) break;
        void** up = at[0];
        // Frames lie ever higher on a stack that grows down; the outermost has none above.
        if (up == NULL || up <= at || (char*)up - (char*)at > (1 << 20)) break;
        address = (uintptr_t)up[1]; // the link register saved by the function of frame at
        at = up;
    }
    --metering;
    return found;
}

#define CALLER()                                                                                   \
    pluginCaller((uintptr_t)__builtin_return_address(0), (void**)__builtin_frame_address(0))

static void add(void* block, size_t size, uintptr_t from) {
    if (block == NULL || from == 0) return;
    enter();
    if (heldCount == kMaxBlocks) {
        overflow = 1;
    } else {
        held[heldCount].block = block;
        held[heldCount].size = size;
        held[heldCount].from = from;
        ++heldCount;
        current += size;
        if (current > peak) {
            peak = current;
            memcpy(heldAtPeak, held, (size_t)heldCount * sizeof held[0]);
            heldAtPeakCount = heldCount;
        }
    }
    leave();
}

// Forgets a block that is freed; the size it was counted with, or 0 for none.
static size_t forget(void* block) {
    size_t size = 0;
    if (block == NULL) return 0;
    enter();
    for (int i = 0; i < heldCount; ++i) {
        if (held[i].block != block) continue;
        size = held[i].size;
        current -= size;
        held[i] = held[--heldCount];
        break;
    }
    leave();
    return size;
}

void* malloc(size_t size) {
    void* block = __libc_malloc(size);
    add(block, size, CALLER());
    return block;
}

void* calloc(size_t count, size_t size) {
    void* block = __libc_calloc(count, size);
    add(block, count * size, CALLER());
    return block;
}

void* realloc(void* old, size_t size) {
    uintptr_t from = CALLER();
    enter();
    Block before = {NULL, 0, 0};
    for (int i = 0; i < heldCount; ++i)
        if (old != NULL && held[i].block == old) before = held[i];
    leave();
    forget(old);
    void* block = __libc_realloc(old, size);
    if (block != NULL) {
        add(block, size, from != 0 ? from : before.from);
    } else if (old != NULL && size != 0) {
        add(old, before.size, before.from); // the old block stays
    }
    return block;
}

void free(void* block) {
    forget(block);
    __libc_free(block);
}

void* memalign(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    add(block, size, CALLER());
    return block;
}

void* aligned_alloc(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    add(block, size, CALLER());
    return block;
}

int posix_memalign(void** result, size_t alignment, size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = __libc_memalign(alignment, size);
    if (block == NULL) return ENOMEM;
    add(block, size, CALLER());
    *result = block;
    return 0;
}

void* valloc(size_t size) {
    void* block = __libc_valloc(size);
    add(block, size, CALLER());
    return block;
}

void* pvalloc(size_t size) {
    void* block = __libc_pvalloc(size);
    add(block, size, CALLER());
    return block;
}

__attribute__((constructor)) static void start(void) {
    reportPath = getenv("TARVO_HEAPMETER_REPORT");
    cLibrary = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    const char* name = getenv("TARVO_HEAPMETER_PLUGIN");
    if (name != NULL && *name != '\0') pluginName = name;
}

// Writes the report without allocating.
__attribute__((destructor)) static void report(void) {
    if (reportPath == NULL) return;
    int fd = open(reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    char line[96];
    int length = snprintf(line, sizeof line, "plugin %s\npeak %zu\n",
                          pluginFound ? "found" : "missing", peak);
    if (write(fd, line, (size_t)length) != length) goto done;
    for (int i = 0; i < heldAtPeakCount; ++i) {
        length = snprintf(line, sizeof line, "block %zu %lx\n", heldAtPeak[i].size,
                          (unsigned long)(heldAtPeak[i].from - pluginBase));
        if (write(fd, line, (size_t)length) != length) goto done;
    }
    if (overflow && write(fd, "overflow\n", 9) != 9) goto done;
done:
    close(fd);
}
