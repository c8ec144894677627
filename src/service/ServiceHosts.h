#pragma once

// The one place that knows which catalogue a build talks to. Its definitions
// live in a library of their own that the final link chooses, so that a test
// can be a whole program aimed at a local server while the shipped program
// keeps the real hosts. The host accessors are declared in ServiceRequests.h.

// PEM file of certificates that every channel trusts besides the system's
// roots; empty text when the build names none.
const char *BuiltInExtraCaFile();
