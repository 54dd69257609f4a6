#pragma once

// Kills a writer mid-write, as a crash or a power cut would: the child repeats `write(i)` for
// i = 0, 1, ... and is killed `delay` microseconds after its first write finished.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

inline void KillMidWrite(const std::function<void(int)>& write, useconds_t delay) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    for (int i = 0;; ++i) {
      write(i);
      if (i == 0) (void)!::write(ready[1], "x", 1);
    }
  }
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  usleep(delay);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}
