// The clock a solve keeps its time by: the wall's, or the processor time the process
// spends, which a busy machine does not stretch (for benchmarks).
#pragma once

class SolveClock {
  public:
    explicit SolveClock(bool processor = false) : processor_(processor), start_(read(processor)) {}
    // Seconds since the clock was made.
    double seconds() const { return read(processor_) - start_; }

  private:
    static double read(bool processor);
    bool processor_;
    double start_;
};
