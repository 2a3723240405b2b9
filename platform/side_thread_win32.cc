// The side thread and its lock from Win32: CreateThread, a slim reader/writer
// lock taken exclusively and a condition variable (Vista and later, Wine).
#include <windows.h>

#include <new>

#include "platform/side_thread.h"

struct HandOverLock {
  SRWLOCK lock;
  CONDITION_VARIABLE wake;
};

HandOverLock* CreateHandOverLock() {
  HandOverLock* lock = new (std::nothrow) HandOverLock;
  if (lock) {
    InitializeSRWLock(&lock->lock);
    InitializeConditionVariable(&lock->wake);
  }
  return lock;
}

void DestroyHandOverLock(HandOverLock* lock) { delete lock; }

void Acquire(HandOverLock* lock) { AcquireSRWLockExclusive(&lock->lock); }

void Release(HandOverLock* lock) { ReleaseSRWLockExclusive(&lock->lock); }

void WaitForWake(HandOverLock* lock) {
  SleepConditionVariableSRW(&lock->wake, &lock->lock, INFINITE, 0);
}

void WakeAll(HandOverLock* lock) { WakeAllConditionVariable(&lock->wake); }

struct SideThread {
  HANDLE handle;
  void (*run)(void*);
  void* context;
};

namespace {

DWORD WINAPI RunSideThread(void* parameter) {
  SideThread* side = static_cast<SideThread*>(parameter);
  side->run(side->context);
  return 0;
}

}  // namespace

SideThread* StartSideThread(void (*run)(void*), void* context) {
  SideThread* side = new (std::nothrow) SideThread{nullptr, run, context};
  if (!side)
    return nullptr;
  // The writer needs little stack; a small reservation leaves the 32-bit
  // address space to the survey.
  side->handle = CreateThread(nullptr, 256 * 1024, RunSideThread, side,
                              STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!side->handle) {
    delete side;
    return nullptr;
  }
  return side;
}

void JoinSideThread(SideThread* side) {
  WaitForSingleObject(side->handle, INFINITE);
  CloseHandle(side->handle);
  delete side;
}
