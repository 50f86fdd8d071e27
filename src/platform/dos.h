// DOS services (software interrupt 21h), one call per function, and the few
// composite services the program's run-time library builds from them.
// Names are ASCIIZ strings in code page 437. Each call returns its own
// result: 0 or a DOS error code; nothing is left pending.
#pragma once

#include <cstdint>

#include "platform/dos_codes.h"
#include "platform/machine_interface.h"

void DosPrint(const char* dollarEndedText);                                   // 09h
void DosSelectDrive(uint8_t drive);                                           // 0Eh, 0 = A:
uint8_t DosCurrentDrive();                                                    // 19h, 0 = A:
void DosSetSearchRecord(DosSearchRecord* record);                             // 1Ah
int32_t DosFreeSpace(uint8_t drive);                                          // 36h, 0 = current, 1 = A:; -1 invalid
uint16_t DosChangeDirectory(const char* path);                                // 3Bh
uint16_t DosCreate(const char* name, uint16_t attributes, uint16_t& handle);  // 3Ch
// 5Bh: as DosCreate, but fails with kDosFileExists where the name exists.
uint16_t DosCreateNew(const char* name, uint16_t attributes, uint16_t& handle);           // 5Bh
uint16_t DosOpen(const char* name, uint8_t access, uint16_t& handle);                     // 3Dh
uint16_t DosClose(uint16_t handle);                                                       // 3Eh
uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& moved);         // 3Fh
uint16_t DosWrite(uint16_t handle, const void* buffer, uint16_t count, uint16_t& moved);  // 40h
uint16_t DosDelete(const char* name);                                                     // 41h
uint16_t DosGetAttributes(const char* name, uint16_t& attributes);                        // 4300h
// 47h: the path of the drive's current directory without drive and leading
// backslash ("" for a root); the buffer holds kDosPathLimit + 1 bytes.
uint16_t DosGetDirectory(uint8_t drive, char* path);                // 0 = current, 1 = A:
uint16_t DosExecute(const char* program, const char* commandTail);  // 4B00h
uint16_t DosFindFirst(const char* pattern, uint16_t attributes);    // 4Eh, into the search record
uint16_t DosFindNext();                                             // 4Fh
uint16_t DosRename(const char* oldName, const char* newName);       // 56h
const char* DosEnvironment();  // 62h: the environment block, NAME=VALUE strings ending in an empty one

// Composite services of the run-time library.

// "X:\PATH" of the current directory of the current drive ("X:\" for a
// root); the buffer holds kDosPathLimit + 4 bytes.
void DosCurrentDirectoryText(char* text);
// Changes directory; a drive letter in the path also makes that drive
// current (the drive stays current even when the directory change fails).
uint16_t DosChangeDirectoryAndDrive(const char* path);
// Looks for a file (not a directory or volume label) named `name` in the
// current directory, then in each directory of the semicolon-separated
// list; `found` receives the path it was found under, or "" (79 + 1 bytes).
// It searches with a record of its own, which stays the current one.
void DosFileSearch(const char* name, const char* directoryList, char* found);
// The value of an environment variable (name upper-cased), or "" (255 + 1 bytes).
void DosGetEnvironmentValue(const char* name, char* value);
