// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnailer/GenerateImage.h"

#include "core/render/ECDrawingThread.h"
#include "core/support/ECAllocator.h"
#include "core/support/ECFontAccess.h"
#include "core/support/KTFilesHelper.h"

#include <QGuiApplication>
#include <QThreadPool>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

// AddressSanitizer reserves terabytes of address space for its shadow memory at start, so an
// address-space limit would stop it before main; its builds keep the memory budget on the heap.
#if defined(__SANITIZE_ADDRESS__)
#define EMBLARA_HEAP_BUDGET 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EMBLARA_HEAP_BUDGET 1
#endif
#endif

#ifdef EMBLARA_HEAP_BUDGET
#include <atomic>
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void*);
size_t __sanitizer_get_current_allocated_bytes();
}
#endif

namespace {

// The budget of one thumbnail. A file manager runs this on every file it shows: no document,
// hostile or merely huge, may keep it busy for long. Past either limit the program stops,
// writes no thumbnail (the file manager shows its own icon) and says why.
constexpr rlim_t cpuSecondsBudget = 5;
constexpr rlim_t memoryBudgetBytes = rlim_t(2) << 30;

// Made before the work starts: a signal handler may only write what is ready.
char cpuMessage[1024];
char memoryMessage[1024];

void sayAndExit(const char* message)
{
    const ssize_t written = ::write(STDERR_FILENO, message, std::strlen(message));
    (void)written;
    ::_exit(1);
}

void onCpuBudgetSpent(int) { sayAndExit(cpuMessage); }

#ifndef EMBLARA_HEAP_BUDGET
rlim_t addressSpaceLimit = RLIM_INFINITY;

// The address space in use, from /proc with calls a signal handler may make; 0 when unknown.
unsigned long long addressSpaceInUse()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return 0;
    char text[64];
    const ssize_t length = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    unsigned long long pages = 0;
    for (ssize_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + unsigned(text[i] - '0');
    return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

// Libraries that do not check what the allocator answers fault once memory is refused: near
// the budget a fault is the budget spent, elsewhere an error of ours. Either way the program
// ends with its reason and no thumbnail, never as a crash.
void onFault(int)
{
    if (addressSpaceLimit != RLIM_INFINITY && addressSpaceInUse() > addressSpaceLimit / 10 * 9)
        sayAndExit(memoryMessage);
    sayAndExit("emblara-thumbnailer: stopped by an unexpected error\n");
}
#endif

void onMemoryBudgetSpent() { sayAndExit(memoryMessage); }

#ifdef EMBLARA_HEAP_BUDGET
// Every allocation is counted; the one that takes the heap past the budget ends the work.
// Whoever starts us lowers the budget with the sanitizer's own memory limit (hard_rss_limit_mb,
// which the sanitizer enforces on its own as well, as the kernel does a hard address-space limit).
std::atomic<long long> heapInUse { 0 };
long long heapBudget = 0;

void countAllocation(const volatile void*, size_t size)
{
    if (heapInUse.fetch_add(static_cast<long long>(size), std::memory_order_relaxed) + static_cast<long long>(size)
        > heapBudget)
        onMemoryBudgetSpent();
}

void countRelease(const volatile void* pointer)
{
    if (pointer)
        heapInUse.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
}

// The last hard_rss_limit_mb in ASAN_OPTIONS (the last one is the one the sanitizer takes), in bytes.
rlim_t sanitizerMemoryLimit(rlim_t budget)
{
    const char* options = std::getenv("ASAN_OPTIONS");
    const char* const name = "hard_rss_limit_mb=";
    rlim_t limit = budget;
    for (const char* at = options ? std::strstr(options, name) : nullptr; at; at = std::strstr(at + 1, name)) {
        if (at != options && at[-1] != ':' && at[-1] != ' ' && at[-1] != ',')
            continue;
        const unsigned long long megabytes = std::strtoull(at + std::strlen(name), nullptr, 10);
        limit = megabytes > 0 ? std::min<rlim_t>(budget, rlim_t(megabytes) << 20) : budget;
    }
    return limit;
}
#endif

// Lowers a limit to the budget; one already lower (set by whoever started us) stays.
void lowerLimit(int resource, rlim_t budget, rlim_t hardMargin)
{
    struct rlimit limit { };
    if (::getrlimit(resource, &limit) != 0)
        return;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > budget)
        limit.rlim_cur = budget;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > limit.rlim_cur + hardMargin)
        limit.rlim_max = limit.rlim_cur + hardMargin;
    // A hard limit the soft one reaches at once would end the process without a word.
    if (hardMargin > 0 && limit.rlim_cur >= limit.rlim_max && limit.rlim_max > hardMargin)
        limit.rlim_cur = limit.rlim_max - hardMargin;
    ::setrlimit(resource, &limit);
}

// The limit in force once lowered: one set lower by whoever started us is what counts.
rlim_t currentLimit(int resource, rlim_t budget)
{
    struct rlimit limit { };
    return ::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : budget;
}

void enterBudget(const char* input)
{
    // The soft limit sends SIGXCPU; the hard one, a second later, ends the process regardless.
    lowerLimit(RLIMIT_CPU, cpuSecondsBudget, 1);
#ifdef EMBLARA_HEAP_BUDGET
    const rlim_t memoryBudget = sanitizerMemoryLimit(memoryBudgetBytes);
#else
    lowerLimit(RLIMIT_AS, memoryBudgetBytes, 0);
    const rlim_t memoryBudget = currentLimit(RLIMIT_AS, memoryBudgetBytes);
#endif
    std::snprintf(
        cpuMessage, sizeof cpuMessage,
        "emblara-thumbnailer: %s: stopped: the thumbnail needs more than its budget of %lu s of processor time\n",
        input, static_cast<unsigned long>(currentLimit(RLIMIT_CPU, cpuSecondsBudget)));
    std::snprintf(memoryMessage, sizeof memoryMessage,
                  "emblara-thumbnailer: %s: stopped: the thumbnail needs more than its budget of %lu MB of memory\n",
                  input, static_cast<unsigned long>(memoryBudget >> 20));
    struct sigaction action { };
    action.sa_handler = onCpuBudgetSpent;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXCPU, &action, nullptr);
#ifdef EMBLARA_HEAP_BUDGET
    heapBudget = static_cast<long long>(memoryBudget);
    heapInUse = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
    __sanitizer_install_malloc_and_free_hooks(countAllocation, countRelease);
    // A fault is the sanitizer's to report: no allocation is refused here, so none is the budget.
#else
    addressSpaceLimit = memoryBudget;
    struct sigaction fault { };
    fault.sa_handler = onFault;
    sigemptyset(&fault.sa_mask);
    // The handler runs on a stack of its own: a fault may come from a thread whose stack is spent.
    static char alternateStack[64 * 1024];
    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    fault.sa_flags = SA_ONSTACK;
    for (const int signal : { SIGSEGV, SIGBUS, SIGABRT })
        ::sigaction(signal, &fault, nullptr);
#endif
    // Memory refused to a new shows up as an exception, in the reader or in Qt's containers.
    std::set_new_handler(onMemoryBudgetSpent);
    std::set_terminate([] {
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::bad_alloc&) {
                onMemoryBudgetSpent();
            } catch (...) {
            }
        }
        sayAndExit("emblara-thumbnailer: stopped by an unexpected error\n");
    });
}

int usage()
{
    std::fputs("usage: emblara-thumbnailer -s SIZE INPUT OUTPUT\n", stderr);
    return 2;
}

// The GUI application object (with its platform plug-in and font set-up) is made only when
// a text must be laid out with the system's fonts: documents keep their letters as outlines,
// so most thumbnails never need it. It is made on the main thread while the drawing waits.
class ApplicationOnDemand {
public:
    explicit ApplicationOnDemand(const char* program)
        : m_program(program)
    {
        ECFontAccess::setApplicationMaker(
            [this] { return ECDrawingThread::onWaitingThread([this] { return make(); }); });
    }

private:
    bool make()
    {
        if (m_application)
            return true;
        // Only the program's name: the file names are never read as Qt's own options.
        m_argv[0] = const_cast<char*>(m_program);
        m_application = std::make_unique<QGuiApplication>(m_argc, m_argv);
        return true;
    }

    const char* m_program;
    int m_argc = 1;
    char* m_argv[2] = {};
    std::unique_ptr<QGuiApplication> m_application;
};

// Draws the thumbnail and ends the process: everything it holds goes with it.
[[noreturn]] void draw(const QString& input, const QString& output, int size)
{
    QString reason;
    bool outOfMemory = false;
    const QImage image = GenerateImage::drawDocumentAtPath(input, size, &reason, true, &outOfMemory);
    int status = 0;
    if (outOfMemory) {
        // The memory this process may use is its budget: said as the budget.
        std::fputs(memoryMessage, stderr);
        status = 1;
    } else if (image.isNull()) {
        std::fprintf(stderr, "emblara-thumbnailer: %s: %s\n", qPrintable(input), qPrintable(reason));
        status = 1;
    } else if (!GenerateImage::writePNG(image, output)) {
        std::fprintf(stderr, "emblara-thumbnailer: cannot write %s\n", qPrintable(output));
        status = 1;
    }
    // Everything the process holds goes with it; tearing it down would only cost time.
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

int main(int argc, char** argv)
{
    ecTuneAllocator();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No event loop runs here: the plain event dispatcher spares setting up GLib's.
    qputenv("QT_NO_GLIB", "1");
    if (argc != 5 || std::strcmp(argv[1], "-s") != 0)
        return usage();
    bool sizeOk = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&sizeOk);
    if (!sizeOk || size <= 0 || size > 4096)
        return usage();
    // By the name's bytes: a file manager passes any name a file may have.
    const QString input = KTFilesHelper::pathForArgument(argv[3]);
    const QString output = QString::fromLocal8Bit(argv[4]);
    enterBudget(argv[3]);

    // Drawn on a pool thread (ECDrawingThread): Qt then fills on that thread alone instead of
    // starting a worker per core for each large fill, which costs a small picture more than
    // the fill itself; the pool needs no other thread.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    ApplicationOnDemand application(argv[0]);
    ECDrawingThread::run([&] {
        // Memory refused to Qt's containers is thrown; passing it on would only reach the
        // terminate handler with a warning of its own.
        try {
            draw(input, output, size);
        } catch (const std::bad_alloc&) {
            onMemoryBudgetSpent();
        }
    });
    return 1;
}
