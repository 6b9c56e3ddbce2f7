// Base objects, event types, the file stream and the one place where a
// component hands an exception from its handler to the application.
#pragma once

#include "SysUtils.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

using Word = std::uint16_t;

enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = unsigned;
enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Receives every exception that leaves an event handler; the application installs it.
using TExceptionHandler = void (*)(std::exception_ptr Error);
void SetApplicationHandleException(TExceptionHandler Handler);
void ApplicationHandleException(std::exception_ptr Error) noexcept;

// Runs one event handler. Nothing it throws goes further than here.
template <class Handler, class... Args>
void DispatchEvent(const Handler& handler, Args&&... args) noexcept
{
    if (!handler)
        return;
    try {
        handler(std::forward<Args>(args)...);
    } catch (...) {
        ApplicationHandleException(std::current_exception());
    }
}

class EStreamError : public Exception {
    using Exception::Exception;
};
class EFOpenError : public EStreamError {
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
    using EStreamError::EStreamError;
};

inline constexpr Word fmOpenRead = 0x0000;
inline constexpr Word fmCreate = 0xFF00;

// A file opened for reading, or created for writing. A created file is written
// beside its final name and only replaces it on Commit, so a failed write
// never leaves a truncated file behind. Where the directory takes no new file
// but the old one may be written, that one is written over in place instead.
class TFileStream {
public:
    TFileStream(const UnicodeString& FileName, Word Mode);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Return the bytes transferred; fewer than Count at the end of the file or on an error.
    int Read(void* Buffer, int Count);
    int Write(const void* Buffer, int Count);
    // Write everything or raise EWriteError naming the file.
    void WriteBuffer(const void* Buffer, int Count);
    // Puts a created file in place of the old one; raises EWriteError on failure.
    void Commit();

    const UnicodeString& FileName() const { return FFileName; }

private:
    void OpenToCreate();
    [[noreturn]] void RaiseOpenError(int Error) const;
    [[noreturn]] static void RaiseCreateError(const UnicodeString& FileName, int Error);
    [[noreturn]] void RaiseWriteError(int Error) const;

    UnicodeString FFileName;
    TSystemFilePtr FFile;
    int FLastError = 0;
    bool FInPlace = false;
};

// Owns the components created with it as their owner and destroys them with itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents[static_cast<std::size_t>(Index)]; }

protected:
    friend class TForm;
    // Destroys the owned components now; a derived class that they still use
    // calls it from its own destructor.
    void DestroyComponents();
    // The owning form is about to appear for the first time; then it has
    // appeared, with its first picture painted.
    virtual void FormShowing() {}
    virtual void FormShown() {}
    // Whether any of the owning form can be seen has changed (Seen).
    virtual void FormSightChanged() {}

private:
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};
