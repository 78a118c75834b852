// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECModuleLoader.h"

#include "core/support/ECLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>

#ifndef EMBLARA_BUILD_MODULE_DIR
#error "EMBLARA_BUILD_MODULE_DIR names the build tree's module folder"
#endif
#ifndef EMBLARA_BUILD_DIR
#error "EMBLARA_BUILD_DIR names the build tree"
#endif
#ifndef EMBLARA_INSTALL_MODULE_DIR
#error "EMBLARA_INSTALL_MODULE_DIR names the installed module folder"
#endif
#ifndef EMBLARA_MODULE_BUILD_STAMP
#error "EMBLARA_MODULE_BUILD_STAMP tells modules of this build from others"
#endif

namespace {

// Loads module libraries on demand and hands out their symbols, remembering each answer, good or
// bad, under the file name. load and resolve lock the shared table and go through loadLocked,
// which picks the folder, checks the ELF headers, lets QLibrary load the file and compares build
// stamps before the library counts as usable. A failure is stored with its text, so a later
// request gets the same reason without another look at the disk. Changing the test folder empties
// the table, and the next request starts over.
struct LoadedModule {
    QLibrary* library = nullptr; // null when refused
    QString error;
};

// The mutex guards both other members and stays held while a module loads, so a second thread
// asking for the same file waits and then finds the stored answer. It is not recursive: a module's
// static constructors must not call back into the loader.
struct ModuleTable {
    QMutex mutex;
    QString folderOverride;
    QHash<QString, LoadedModule> modules;
};

ModuleTable& table()
{
    static ModuleTable shared;
    return shared;
}

// Programs run from the build tree read the build tree's modules, installed ones the
// installed modules: both folders are fixed when the program is built.
QString builtInFolder()
{
    static const QString folder = [] {
        Dl_info info {};
        const QString buildTree = QDir::cleanPath(QStringLiteral(EMBLARA_BUILD_DIR));
        if (dladdr(reinterpret_cast<const void*>(&ECModuleLoader::moduleFolder), &info) && info.dli_fname) {
            const QString self = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
            if (!self.startsWith(QFileInfo(buildTree).canonicalFilePath() + QLatin1Char('/')))
                return QStringLiteral(EMBLARA_INSTALL_MODULE_DIR);
        }
        return QStringLiteral(EMBLARA_BUILD_MODULE_DIR);
    }();
    return folder;
}

// The system's loader trusts the file's headers: one cut short crashes it while mapping. So the
// headers are checked first, against the file's size and this program's own processor.
QString elfFault(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const qint64 size = file.size();
    Elf64_Ehdr header {};
    // A file shorter than the header, or without the ELF magic, stops here, so the fields below
    // come from a completely read header.
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header)
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return QStringLiteral("%1 is not a library").arg(path);
    // The ELF header of the running code lies at the base address dladdr reports; its machine and
    // byte order tell what this process can load. If dladdr fails, own is null and only the 64-bit
    // class is checked.
    Dl_info info {};
    const auto* own = dladdr(reinterpret_cast<const void*>(&ECModuleLoader::moduleFolder), &info) && info.dli_fbase
        ? static_cast<const Elf64_Ehdr*>(info.dli_fbase)
        : nullptr;
    if (header.e_ident[EI_CLASS] != ELFCLASS64
        || (own && (header.e_machine != own->e_machine || header.e_ident[EI_DATA] != own->e_ident[EI_DATA])))
        return QStringLiteral("%1 is a library for another kind of processor").arg(path);
    // The loop below reads entries of sizeof(Elf64_Phdr) bytes, so a table with another entry size
    // could not be walked.
    if (header.e_type != ET_DYN || header.e_phentsize != sizeof(Elf64_Phdr))
        return QStringLiteral("%1 is not a loadable library").arg(path);
    // Subtracting from the size instead of adding offset and length avoids wraparound. With size
    // 1000, offset 900 and length 200, the length exceeds the 100 bytes left and the range is
    // refused.
    const auto within = [size](quint64 offset, quint64 length) {
        return offset <= quint64(size) && length <= quint64(size) - offset;
    };
    if (!within(header.e_phoff, quint64(header.e_phnum) * sizeof(Elf64_Phdr))
        || (header.e_shnum && !within(header.e_shoff, quint64(header.e_shnum) * header.e_shentsize)))
        return QStringLiteral("%1 is cut short").arg(path);
    if (!file.seek(qint64(header.e_phoff)))
        return file.errorString();
    for (int index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment {};
        if (file.read(reinterpret_cast<char*>(&segment), sizeof segment) != qint64(sizeof segment))
            return QStringLiteral("%1 is cut short").arg(path);
        // p_filesz counts the bytes taken from the file. The size in memory may be larger, for
        // zero-filled data, and so says nothing about a short file.
        if (segment.p_type == PT_LOAD && !within(segment.p_offset, segment.p_filesz))
            return QStringLiteral("%1 is cut short").arg(path);
    }
    return {};
}

// Called with the table locked: loads the module the first time, and answers from then on.
const LoadedModule& loadLocked(ModuleTable& shared, const QString& fileName)
{
    auto found = shared.modules.constFind(fileName);
    if (found != shared.modules.constEnd())
        return *found;
    LoadedModule loaded;
    const QString folder = shared.folderOverride.isEmpty() ? builtInFolder() : shared.folderOverride;
    const QString path = QDir(folder).filePath(fileName);
    if (!QFileInfo::exists(path)) {
        loaded.error = QStringLiteral("%1 does not exist").arg(path);
    } else if (const QString fault = elfFault(path); !fault.isEmpty()) {
        loaded.error = fault;
    } else {
        auto* library = new QLibrary(path);
        if (!library->load()) {
            loaded.error = library->errorString();
            delete library;
        } else {
            using StampFunction = const char* (*)();
            // The stamp function has C linkage, so its plain name finds it. A missing symbol
            // counts like a different stamp, and the text is compared because the module carries
            // its own copy of the string.
            auto stamp = reinterpret_cast<StampFunction>(library->resolve(ECModuleLoader::buildStampSymbol()));
            if (!stamp || std::strcmp(stamp(), ECModuleLoader::buildStamp()) != 0) {
                // Another build's code: its types may not match ours. It stays mapped (its
                // constructors have run), unused.
                loaded.error = QStringLiteral("%1 belongs to another build of the program").arg(path);
            } else {
                loaded.library = library;
            }
        }
    }
    if (!loaded.library)
        qCWarning(ecCore, "The module %s cannot be loaded: %s", qPrintable(fileName), qPrintable(loaded.error));
    // The reference points into the hash, so callers use it only while they hold the lock; a later
    // insert or clear may invalidate it.
    return *shared.modules.insert(fileName, loaded);
}

} // namespace

bool ECModuleLoader::load(const QString& fileName, QString* error)
{
    ModuleTable& shared = table();
    QMutexLocker locker(&shared.mutex);
    const LoadedModule& module = loadLocked(shared, fileName);
    if (!module.library && error)
        *error = module.error;
    return module.library != nullptr;
}

QFunctionPointer ECModuleLoader::resolve(const QString& fileName, const char* symbol, QString* error)
{
    ModuleTable& shared = table();
    QMutexLocker locker(&shared.mutex);
    const LoadedModule& module = loadLocked(shared, fileName);
    if (!module.library) {
        if (error)
            *error = module.error;
        return nullptr;
    }
    // A missing symbol is not remembered: the module stays usable and the next call looks again.
    const QFunctionPointer function = module.library->resolve(symbol);
    if (!function && error)
        *error = module.library->errorString();
    return function;
}

QString ECModuleLoader::moduleFolder()
{
    ModuleTable& shared = table();
    QMutexLocker locker(&shared.mutex);
    return shared.folderOverride.isEmpty() ? builtInFolder() : shared.folderOverride;
}

void ECModuleLoader::setModuleFolderForTesting(const QString& folder)
{
    ModuleTable& shared = table();
    QMutexLocker locker(&shared.mutex);
    shared.folderOverride = folder;
    // The stored answers belong to the previous folder and would otherwise be returned for the
    // same file names. Nothing is unloaded, so functions resolved earlier can still be called.
    shared.modules.clear();
}

const char* ECModuleLoader::buildStampSymbol() { return "ecModuleBuildStamp"; }

const char* ECModuleLoader::buildStamp() { return EMBLARA_MODULE_BUILD_STAMP; }
