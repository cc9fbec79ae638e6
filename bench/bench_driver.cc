// Times the benchmark: for each workload, runs segcheck, the baseline checker,
// the I/O floor (cat INSTANCE ANSWER > /dev/null) and the reference solver
// segsolve in turn, A B C D A B C D ..., so that drift of the machine falls on
// all of them alike, and prints the median wall time and peak RSS of each
// with the ratios. Wall time is taken around fork and wait4; peak RSS is the
// child's ru_maxrss from wait4.
//
// Usage: bench_driver RUNS WORKDIR SEGCHECK BASELINE SEGSOLVE WORKLOAD...
// WORKDIR holds WORKLOAD.in and WORKLOAD.ans. Exit status 1 when a checker
// did not accept a least answer, or segcheck did not accept the answer that
// segsolve wrote (the figures would then mean nothing).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Sample {
  double millis = 0;
  long rssKiB = 0;
  bool ok = false;
};

// Runs argv with standard output on /dev/null; false when it could not be
// started or did not exit with status 0.
Sample runOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Sample sample;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return sample;
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return sample;
  const auto end = std::chrono::steady_clock::now();
  sample.millis = std::chrono::duration<double, std::milli>(end - start).count();
  sample.rssKiB = usage.ru_maxrss;
  sample.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return sample;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool accepted(const std::string& verdictPath) {
  return readFile(verdictPath) == "PCT=10 OK\r\n";
}

template <typename T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  if (values.size() % 2 == 1) return values[mid];
  return (values[mid - 1] + values[mid]) / 2;
}

long fileBytes(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// The commands timed for each workload, in their order.
constexpr int kTools = 4;
constexpr int kFloor = 2;   // cat: nothing to accept
constexpr int kSolver = 3;  // segsolve: its answer is judged once, untimed

// Whether segcheck accepts the answer that segsolve wrote.
bool solvedAccepted(const std::string& segcheck, const std::string& instance,
                    const std::string& solved, const std::string& verdict) {
  std::remove(verdict.c_str());
  const Sample sample = runOnce({segcheck, instance, "x", solved, "x", verdict});
  return sample.ok && accepted(verdict);
}

struct Tool {
  const char* name;
  std::vector<double> millis;
  std::vector<long> rss;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr,
                 "usage: bench_driver RUNS WORKDIR SEGCHECK BASELINE SEGSOLVE WORKLOAD...\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const std::string workdir = argv[2];
  const std::string segcheck = argv[3];
  const std::string baseline = argv[4];
  const std::string segsolve = argv[5];
  const std::string verdict = workdir + "/verdict.txt";
  const std::string solved = workdir + "/solved.txt";
  bool allAccepted = true;

  std::printf("%d runs each, interleaved; medians. rss = peak resident set (ru_maxrss)\n\n", runs);
  std::printf("%-15s %9s | %9s %8s | %9s %8s | %9s %8s | %7s %7s | %9s %8s %7s\n", "workload",
              "instance", "segcheck", "rss", "baseline", "rss", "floor", "rss", "seg/bas",
              "seg/flr", "segsolve", "rss", "sol/seg");
  std::printf("%-15s %9s | %9s %8s | %9s %8s | %9s %8s | %7s %7s | %9s %8s %7s\n", "", "MB", "ms",
              "KiB", "ms", "KiB", "ms", "KiB", "", "", "ms", "KiB", "");
  for (int w = 6; w < argc; ++w) {
    const std::string name = argv[w];
    const std::string instance = workdir + "/" + name + ".in";
    const std::string answer = workdir + "/" + name + ".ans";
    const std::vector<std::string> commands[kTools] = {
        {segcheck, instance, "x", answer, "x", verdict},
        {baseline, instance, "x", answer, "x", verdict},
        {"/bin/cat", instance, answer},
        {segsolve, instance, solved},
    };
    Tool tools[kTools] = {
        {"segcheck", {}, {}}, {"baseline", {}, {}}, {"floor", {}, {}}, {"segsolve", {}, {}}};
    // One round first that is not counted: the files come into the page cache.
    for (int round = -1; round < runs; ++round) {
      for (int t = 0; t < kTools; ++t) {
        std::remove(verdict.c_str());
        const Sample sample = runOnce(commands[t]);
        const bool good = sample.ok && (t >= kFloor || accepted(verdict));
        if (!good) {
          std::fprintf(stderr, "%s on %s: no exit 0 with PCT=10 OK\n", tools[t].name, name.c_str());
          allAccepted = false;
        }
        if (round < 0 && t == kSolver && !solvedAccepted(segcheck, instance, solved, verdict)) {
          std::fprintf(stderr, "segcheck on %s: segsolve's answer not accepted\n", name.c_str());
          allAccepted = false;
        }
        if (round < 0) continue;
        tools[t].millis.push_back(sample.millis);
        tools[t].rss.push_back(sample.rssKiB);
      }
    }
    double ms[kTools];
    long rss[kTools];
    for (int t = 0; t < kTools; ++t) {
      ms[t] = median(tools[t].millis);
      rss[t] = median(tools[t].rss);
    }
    std::printf(
        "%-15s %9.2f | %9.2f %8ld | %9.2f %8ld | %9.2f %8ld | %7.3f %7.2f | %9.2f %8ld %7.3f\n",
        name.c_str(), fileBytes(instance) / 1e6, ms[0], rss[0], ms[1], rss[1], ms[2], rss[2],
        ms[0] / ms[1], ms[0] / ms[2], ms[3], rss[3], ms[3] / ms[0]);
    std::fflush(stdout);
  }
  return allAccepted ? 0 : 1;
}
