// A figure and its baseline timed in turn inside every iteration, in elapsed
// time, so that a load that comes and goes on a shared machine weighs on both
// alike. The iteration time shown is the figure's; the counter "ratio" is
// printed beside the goal it is held to ("goal_max" for a cost, "goal_min"
// for a speed). Register with ->UseManualTime().
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace qm::bench {

enum class Goal {
  None,     // the ratio alone (figure time / baseline time)
  AtMost,   // figure time / baseline time, at most the goal
  AtLeast,  // speed: baseline time / figure time, at least the goal
};

// `figure` and `baseline` return false on a failure, which ends the run.
template <class Figure, class Baseline>
void RunPaired(benchmark::State& state, Figure figure, Baseline baseline, Goal goal = Goal::None, double value = 0) {
  using Clock = std::chrono::steady_clock;
  double figureTotal = 0, baselineTotal = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool ok = figure();
    const auto t1 = Clock::now();
    const bool baseOk = ok && baseline();
    const auto t2 = Clock::now();
    if (!ok || !baseOk) {
      state.SkipWithError(ok ? "the baseline failed" : "the figure failed");
      break;
    }
    const double f = std::chrono::duration<double>(t1 - t0).count();
    figureTotal += f;
    baselineTotal += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(f);
  }
  if (figureTotal <= 0 || baselineTotal <= 0) return;
  state.counters["ratio"] = goal == Goal::AtLeast ? baselineTotal / figureTotal : figureTotal / baselineTotal;
  if (goal == Goal::AtMost) state.counters["goal_max"] = value;
  if (goal == Goal::AtLeast) state.counters["goal_min"] = value;
}

}  // namespace qm::bench
