// Finds the Qt module: beside the program (a build's folder), else where the
// installed program's package puts it, relative to the program's own folder.
#include "QtModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// Defined where the module's objects are linked into the program.
extern "C" const Backend::TWindowSystemEntry* KestruneQtWindowSystem() __attribute__((weak));

namespace {

const Backend::TWindowSystemEntry* Load(const char* Program)
{
    if (KestruneQtWindowSystem)
        return KestruneQtWindowSystem();
    static const Backend::TWindowSystemEntry* entry = nullptr;
    static bool tried = false;
    if (tried)
        return entry;
    tried = true;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    std::string why = "no such file";
    // Only from the program's own folder, never from wherever it was started.
    const bool known = !error && folder.is_absolute();
    if (!known)
        why = "the program's folder is unknown";
    for (const std::filesystem::path& path :
         {folder / "kestrune-qt.so", folder / KESTRUNE_QT_MODULE_DIR / "kestrune-qt.so"}) {
        if (!known || access(path.c_str(), F_OK) != 0)
            continue;
        // Kept for the process's life: the windows it makes live as long.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        using TGetEntry = const Backend::TWindowSystemEntry* (*)();
        if (auto* get = module ? reinterpret_cast<TGetEntry>(dlsym(module, "KestruneQtWindowSystem")) : nullptr)
            return entry = get();
        const char* failed = dlerror();
        why = failed ? failed : "no entry point";
        break;
    }
    std::fprintf(stderr, "%s: cannot load the Qt module kestrune-qt.so (%s); it shows the settings and reports\n",
                 Program, why.c_str());
    return nullptr;
}

}   // namespace

bool QtModule::CanStart(const char* Program, bool InsideOtherWindow)
{
    const Backend::TWindowSystemEntry* entry = Load(Program);
    return entry && entry->CanStart(Program, InsideOtherWindow);
}

std::unique_ptr<Backend::TWindowSystem> QtModule::Create()
{
    const Backend::TWindowSystemEntry* entry = Load("Kestrune.scr");
    return entry ? entry->Create() : nullptr;
}
