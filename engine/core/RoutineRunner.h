#pragma once
// Keeps the started routines, resumes them when their waits are over, and destroys their frames when
// they finish, are stopped, or their component goes away.

#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine
{

class Component;

class RoutineRunner
{
public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    /// Runs the routine at once up to its first wait; returns its id, or 0 if it already finished.
    std::uint64_t Start(Component& owner, Routine routine, std::string_view name);
    void Stop(const Component& owner, std::string_view name);
    void Stop(const Component& owner, std::uint64_t id);
    void StopAll(const Component& owner);
    /// Stops and destroys every routine of the component now (it is being destroyed).
    void DestroyAll(const Component& owner);
    [[nodiscard]] bool IsRunning(const Component& owner, std::string_view name) const;
    [[nodiscard]] size_t Count() const;

    /// Resumes the routines waiting for a physics step.
    void ResumeFixedStep();
    /// Resumes routines whose frame, time or condition wait is over.
    void ResumeFrame(double scaledTime, double realTime, std::uint64_t frame);

private:
    void Resume(RoutineRecord& record);
    void Sweep();
    static void DestroyFrame(RoutineRecord& record);

    std::vector<std::unique_ptr<RoutineRecord>> records;
    std::uint64_t nextId = 1;
    int resumeDepth = 0;
};

} // namespace engine
