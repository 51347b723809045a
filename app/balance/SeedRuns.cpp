/*
 * Plays a range of seeds in parallel child processes and returns where each one's report and log
 * lie. PlaySeeds checks the plan, lists the runs, then keeps up to the allowed number of children
 * going: Spawn starts one, waitpid collects whichever ends first, and the free slot goes to the
 * next seed. After the first failure no new child starts, and the error is thrown once the running
 * ones have ended.
 */
#include "app/balance/SeedRuns.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace balance {

namespace fs = std::filesystem;

namespace {
// Starts one child with an argument vector (no shell), its output going to `log`.
pid_t Spawn(const SeedPlan& plan, const SeedRun& run) {
    const fs::path data = plan.work / ("data-" + std::to_string(run.seed));
    // Files left here by an earlier call would otherwise carry over into this run.
    fs::remove_all(data);
    fs::create_directories(data);
    std::vector<std::string> args = {plan.sim.string(), "--bot", "--seed", std::to_string(run.seed),
                                     "--frames", std::to_string(plan.frames), "--dt", plan.dt,
                                     "--data-dir", data.string(), "--report", run.report.string()};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must therefore stay unchanged until
    // posix_spawn returns; the null entry ends the list.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order added: standard output must already be the log when it is
    // copied to standard error, or error messages would miss the file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw RunError("cannot start '" + plan.sim.string() + "' for seed " + std::to_string(run.seed) + ": " +
                       std::strerror(error));
    return pid;
}
}  // namespace

fs::path SimBesideMe() {
    std::error_code error;
    const fs::path me = fs::read_symlink("/proc/self/exe", error);
    if (error) throw RunError("cannot find the running program (/proc/self/exe): " + error.message());
    return me.parent_path() / "hospital-sim";
}

std::vector<SeedRun> PlaySeeds(const SeedPlan& plan) {
    if (plan.runs < 1) throw RunError("the number of runs must be at least 1");
    if (!fs::is_regular_file(plan.sim)) throw RunError("no hospital-sim at '" + plan.sim.string() + "'");
    fs::create_directories(plan.work);
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of one job.
    const int jobs = plan.jobs > 0 ? plan.jobs : std::max(1u, std::thread::hardware_concurrency());

    std::vector<SeedRun> runs;
    for (int i = 0; i < plan.runs; ++i) {
        const int seed = plan.firstSeed + i;
        runs.push_back({seed, plan.work / ("seed-" + std::to_string(seed) + ".csv"),
                        plan.work / ("seed-" + std::to_string(seed) + ".log")});
    }
    // Points into runs, so that vector is filled completely first and must not grow while children
    // run.
    std::map<pid_t, const SeedRun*> running;
    std::string failure;
    size_t next = 0;
    while (next < runs.size() || !running.empty()) {
        while (failure.empty() && next < runs.size() && static_cast<int>(running.size()) < jobs) {
            try {
                running[Spawn(plan, runs[next])] = &runs[next];
            } catch (const RunError& error) {
                failure = error.what();
            }
            ++next;
        }
        if (!failure.empty()) next = runs.size();  // start no more; collect the ones running
        // When the very first start fails there is no child to collect, and waitpid would report
        // an error of its own in place of the real one.
        if (running.empty()) break;
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            throw RunError(std::string("waiting for the runs failed: ") + std::strerror(errno));
        }
        const auto found = running.find(pid);
        if (found == running.end()) continue;
        const SeedRun& run = *found->second;
        running.erase(found);
        if (failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            failure = "the run of seed " + std::to_string(run.seed) + " failed (" +
                      (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                         : "signal " + std::to_string(WTERMSIG(status))) +
                      "); its output is in " + run.log.string();
        // The data folder goes after a failed run too, while its log stays for the error message
        // to point to.
        fs::remove_all(plan.work / ("data-" + std::to_string(run.seed)));
    }
    if (!failure.empty()) throw RunError(failure);
    return runs;
}

}  // namespace balance
