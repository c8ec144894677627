#pragma once

#include <cstddef>
#include <optional>

// Counts the bytes held through malloc and friends in this process, for Qt's
// containers, operator new and everything else alike, so the parsers can be
// compared by the peak memory one parse takes. The peak is measured from
// what was held at start(). Only glibc lets a program take malloc over like
// this; elsewhere, and under a sanitizer, nothing is counted and there is no
// peak.
namespace AllocationCounter {

// Counting costs two size look-ups per call, so it runs only between start()
// and stop(), never while a parser is timed.
void start();
void stop();
std::optional<std::size_t> peak();
// What is held now, counted from start().
std::optional<std::size_t> held();

} // namespace AllocationCounter
