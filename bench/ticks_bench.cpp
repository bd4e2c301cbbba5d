// Simulated ticks per second of an idle machine whose timer interrupt is chained by one
// resident handler, the load a resident call monitor puts on every tick.
#include <benchmark/benchmark.h>

#include "platform/machine.h"

namespace {

void IdleMachineTicks(benchmark::State& state) {
    platform::Machine machine;
    auto& ints = machine.interrupts();
    platform::FarPtr previous = ints.vector(0x08);
    uint64_t resident_ticks = 0;
    auto hook = ints.place({0x2000, 0x0100}, [&](platform::Regs& regs) {
        ints.call(previous, regs);
        ++resident_ticks;
    });
    ints.set_vector(0x08, {0x2000, 0x0100});

    const uint64_t ticks_per_round = platform::kTicksPerDay;  // a simulated day
    for (auto _ : state) {
        machine.run_for(ticks_per_round);
        benchmark::DoNotOptimize(resident_ticks);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ticks_per_round));
    state.counters["ticks_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations() * ticks_per_round), benchmark::Counter::kIsRate);
}
BENCHMARK(IdleMachineTicks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
