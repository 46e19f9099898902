// The library's lock for a change made in a window: the window never waits for another copy of the tool
// (or a sync) that holds it; it says who holds it and the change is not made, so the user can try again.
#pragma once

#include "LibraryLock.h"

#include <memory>

class QWidget;

// The lock of the library in the working folder, taken when it is free; else a message owned by owner
// names the holder and the result is nullptr. A lock path that is no regular file throws
// CLibraryLockError (the handler's guard shows it). The first call names this window as the holder.
std::unique_ptr<CLibraryLock> LockForChange(QWidget* owner);
