#pragma once

#include <windows.h>

#include <optional>
#include <string>

// What the program reads from the system (the registry's roots, the environment, the current
// directory, files on disk), set for one scope and put back at its end, so a test decides what the
// program finds there.

// A new folder in the temporary directory, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::wstring& Path() const { return path_; }
    // A file at `relative` (its folders made on the way), holding a copy of `source` when given,
    // else empty; its full path.
    std::wstring AddFile(const std::wstring& relative, const std::wstring& source = L"") const;
    std::wstring AddFolder(const std::wstring& relative) const;

private:
    std::wstring path_;
};

// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, as this process's registry calls see them, each an empty
// key of its own for the scope (RegOverridePredefKey), so that only what the test writes is there.
class RegistryRoots {
public:
    RegistryRoots();
    ~RegistryRoots();
    RegistryRoots(const RegistryRoots&) = delete;
    RegistryRoots& operator=(const RegistryRoots&) = delete;
    // Whether both roots are the test's own: false where the system does not let a process
    // override them.
    bool Overridden() const { return overridden_; }
    // Writes the default value of `key` under that root (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE).
    void SetDefault(HKEY root, const wchar_t* key, const std::wstring& value, DWORD kind = REG_SZ) const;

private:
    HKEY user_ = nullptr, machine_ = nullptr;
    bool overridden_ = false;
};

// An environment variable of this process, set (or removed, with nullopt) for the scope.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const wchar_t* name, const std::optional<std::wstring>& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::wstring name_;
    std::optional<std::wstring> previous_;
};

// The process's current directory, changed for the scope.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::wstring& directory);
    ~ScopedCurrentDirectory();
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::wstring previous_;
};
