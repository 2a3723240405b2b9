// The little the worker needs from the operating system: a hidden window that
// owns a message queue, one queued message let through at a poll, and files
// that are deleted quietly and published by a rename that never replaces.
#pragma once

#include <cstdint>
#include <string>

// Registers the window class and creates the hidden 100 by 100 window.
// False when either fails; then no job runs.
bool CreateHiddenWindow();

// Peeks at the thread's queue without removing anything; a message found is
// translated and dispatched (and stays queued).
void LetOneMessageThrough();

// Deletes a file; a missing file is not an error.
void RemoveFile(const std::string& path);

// Renames from to to, failing (false) when to already exists.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The exchange directory used when the command line names none, with its
// trailing separator ("" means the current directory).
const char* DefaultExchangeDir();

// The separator appended to an exchange directory given on the command line.
char PathSeparator();

// Size of a file in bytes, or -1 when it cannot be looked at.
int64_t FileSize(const std::string& path);

// Bytes this process may still write to the disk that holds dir (a directory
// with its trailing separator, or "" for the current one), or -1 when the
// system does not say.
int64_t FreeDiskBytes(const std::string& dir);
