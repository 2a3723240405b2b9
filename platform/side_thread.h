// A second thread and a lock with one wake-up condition: what the drawing
// writer needs to format and write faces while the triangulation goes on.
#pragma once

// A mutex with one condition; null from CreateHandOverLock when the system
// has none to give.
struct HandOverLock;
HandOverLock* CreateHandOverLock();
void DestroyHandOverLock(HandOverLock* lock);
void Acquire(HandOverLock* lock);
void Release(HandOverLock* lock);
// Releases the lock, sleeps until woken (or spuriously), acquires it again.
void WaitForWake(HandOverLock* lock);
void WakeAll(HandOverLock* lock);

// A thread running run(context); null when none could be started.
struct SideThread;
SideThread* StartSideThread(void (*run)(void* context), void* context);
// Waits until run has returned, then frees the thread.
void JoinSideThread(SideThread* thread);

// Runs run(here) on this thread while run(there) runs on a side thread, and
// returns when both are done; without a side thread, one after the other
// here. For work split in two parts that share nothing they write.
inline void RunOnTwoThreads(void (*run)(void* context), void* here, void* there) {
  SideThread* thread = StartSideThread(run, there);
  run(here);
  if (thread)
    JoinSideThread(thread);
  else
    run(there);
}
