// The side thread and its lock from the standard library.
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/side_thread.h"

struct HandOverLock {
  std::mutex mutex;
  std::condition_variable wake;
};

HandOverLock* CreateHandOverLock() { return new (std::nothrow) HandOverLock; }

void DestroyHandOverLock(HandOverLock* lock) { delete lock; }

void Acquire(HandOverLock* lock) { lock->mutex.lock(); }

void Release(HandOverLock* lock) { lock->mutex.unlock(); }

void WaitForWake(HandOverLock* lock) {
  // The caller holds the mutex: adopt it for the wait and keep it after.
  std::unique_lock<std::mutex> held(lock->mutex, std::adopt_lock);
  lock->wake.wait(held);
  held.release();
}

void WakeAll(HandOverLock* lock) { lock->wake.notify_all(); }

struct SideThread {
  std::thread thread;
};

SideThread* StartSideThread(void (*run)(void*), void* context) {
  SideThread* side = new (std::nothrow) SideThread;
  if (!side)
    return nullptr;
  try {
    side->thread = std::thread(run, context);
  } catch (const std::system_error&) {
    delete side;
    return nullptr;
  }
  return side;
}

void JoinSideThread(SideThread* side) {
  side->thread.join();
  delete side;
}
