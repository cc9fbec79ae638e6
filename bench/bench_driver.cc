// Times the benchmark: for each workload, runs segcheck, the baseline checker,
// the I/O floor (cat INSTANCE ANSWER > /dev/null) and the reference solver
// segsolve in turn, A B C D A B C D ..., so that drift of the machine falls on
// all of them alike, and prints the median wall time and peak RSS of each
// with the ratios. Wall time is taken around fork and wait4; peak RSS is the
// child's ru_maxrss from wait4.
//
// Usage: bench_driver RUNS WORKDIR SEGCHECK BASELINE SEGSOLVE WORKLOAD...
//            [--per-word=SMALLER,LARGER] [--fixed=WORKLOAD] [--before=SEGCHECK]
//            [--share=FILTER_SHARE]
// WORKDIR holds WORKLOAD.in and WORKLOAD.ans. Below the table, --per-word
// gives the cost of each dictionary word more, from two workloads that
// differ only in their dictionaries (the difference of the medians over the
// difference of the word counts), and --fixed the cost of a run beyond the
// floor on a small dictionary. --before times a second segcheck (an older
// build) in the same rounds, fifth in each, and prints it beside the first
// with their ratio. --share runs bench/filter_share once per workload and
// prints the share of the dictionary's words that reach the run index's
// table ("halving" or "codes" when the halving searches or the words'
// codes, which read no table, are taken). Exit status 1 when a checker did
// not accept a least answer, or segcheck did not accept the answer that
// segsolve wrote (the figures would then mean nothing); 2 on wrong usage.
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
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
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
constexpr int kTools = 5;
constexpr int kFloor = 2;   // cat: nothing to accept
constexpr int kSolver = 3;  // segsolve: its answer is judged once, untimed
constexpr int kBefore = 4;  // the older segcheck of --before, when given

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

// The medians of one workload.
struct Measured {
  double millis[kTools] = {};
  long dictionaryWords = 0;
};

// Dictionary words of an instance: its lines after the first (each word is
// on a line of its own, as make_workloads.py writes them). Read in blocks:
// the children's peak RSS counts what the driver holds when it forks them.
long dictionaryWords(const std::string& instance) {
  const int fd = open(instance.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  static char block[1 << 16];
  long lines = 0;
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) {
    lines += std::count(block, block + got, '\n');
  }
  close(fd);
  return std::max(0L, lines - 1);
}

// The options behind the workloads.
struct Summary {
  std::string perWordSmaller, perWordLarger;
  std::string fixed;
  std::string before;
  std::string share;
};

// Takes "--per-word=A,B" or "--fixed=W" into `summary`; false for any other
// argument that starts with "--" or a malformed one.
bool takeOption(std::string_view argument, Summary& summary) {
  constexpr std::string_view kPerWord = "--per-word=";
  constexpr std::string_view kFixed = "--fixed=";
  if (argument.starts_with(kPerWord)) {
    const std::string_view pair = argument.substr(kPerWord.size());
    const std::size_t comma = pair.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 == pair.size()) return false;
    summary.perWordSmaller = pair.substr(0, comma);
    summary.perWordLarger = pair.substr(comma + 1);
    return true;
  }
  if (argument.starts_with(kFixed) && argument.size() > kFixed.size()) {
    summary.fixed = argument.substr(kFixed.size());
    return true;
  }
  for (auto [option, value] : {std::pair{std::string_view("--before="), &summary.before},
                               std::pair{std::string_view("--share="), &summary.share}}) {
    if (argument.starts_with(option) && argument.size() > option.size()) {
      *value = argument.substr(option.size());
      return true;
    }
  }
  return false;
}

// The share column: filter_share's third and fourth fields, "-" when it
// could not be run.
std::string shareOf(const std::string& filterShare, const std::string& instance) {
  if (filterShare.empty()) return "";
  const std::string command = "'" + filterShare + "' '" + instance + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "-";
  long words = 0, reached = 0;
  double share = 0;
  char search[16] = {};
  const int fields = std::fscanf(pipe, "%ld %ld %lf %15s", &words, &reached, &share, search);
  const int status = pclose(pipe);
  if (fields != 4 || status != 0) return "-";
  if (std::string_view(search) != "index") return search;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", 100 * share);
  return text;
}

void printSummary(const Summary& summary, const std::map<std::string, Measured>& measured) {
  const auto smaller = measured.find(summary.perWordSmaller);
  const auto larger = measured.find(summary.perWordLarger);
  if (smaller != measured.end() && larger != measured.end()) {
    const long more = larger->second.dictionaryWords - smaller->second.dictionaryWords;
    if (more > 0) {
      const auto perWord = [&](int tool) {
        return (larger->second.millis[tool] - smaller->second.millis[tool]) * 1e6 / more;
      };
      std::printf(
          "\ncost per extra dictionary word (%s -> %s, %ld words more): segcheck %.1f ns, "
          "baseline %.1f ns, segsolve %.1f ns",
          summary.perWordSmaller.c_str(), summary.perWordLarger.c_str(), more, perWord(0),
          perWord(1), perWord(kSolver));
      if (!summary.before.empty()) std::printf(", before %.1f ns", perWord(kBefore));
      std::printf("\n");
    }
  }
  const auto fixed = measured.find(summary.fixed);
  if (fixed != measured.end()) {
    const Measured& m = fixed->second;
    std::printf(
        "fixed cost (%s, %ld words: segcheck - floor): %.2f ms (segcheck %.2f ms, floor "
        "%.2f ms)",
        summary.fixed.c_str(), m.dictionaryWords, m.millis[0] - m.millis[kFloor], m.millis[0],
        m.millis[kFloor]);
    if (!summary.before.empty()) {
      std::printf("; before %.2f ms", m.millis[kBefore] - m.millis[kFloor]);
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr,
                 "usage: bench_driver RUNS WORKDIR SEGCHECK BASELINE SEGSOLVE WORKLOAD... "
                 "[--per-word=SMALLER,LARGER] [--fixed=WORKLOAD] [--before=SEGCHECK] "
                 "[--share=FILTER_SHARE]\n");
    return 2;
  }
  Summary summary;
  std::vector<std::string> names;
  for (int w = 6; w < argc; ++w) {
    const std::string_view argument = argv[w];
    if (!argument.starts_with("--")) {
      names.emplace_back(argument);
    } else if (!takeOption(argument, summary)) {
      std::fprintf(stderr, "bench_driver: unknown option %s\n", argv[w]);
      return 2;
    }
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const std::string workdir = argv[2];
  const std::string segcheck = argv[3];
  const std::string baseline = argv[4];
  const std::string segsolve = argv[5];
  const std::string verdict = workdir + "/verdict.txt";
  const std::string solved = workdir + "/solved.txt";
  bool allAccepted = true;
  const bool withBefore = !summary.before.empty();
  const int tools = withBefore ? kTools : kTools - 1;

  std::printf("%d runs each, interleaved; medians. rss = peak resident set (ru_maxrss)\n\n", runs);
  std::printf("%-15s %9s | %9s %8s | %9s %8s | %9s %8s | %7s %7s | %9s %8s %7s", "workload",
              "instance", "segcheck", "rss", "baseline", "rss", "floor", "rss", "seg/bas",
              "seg/flr", "segsolve", "rss", "sol/seg");
  if (withBefore) std::printf(" | %9s %8s %7s %7s", "before", "rss", "bef/flr", "seg/bef");
  if (!summary.share.empty()) std::printf(" | %7s", "table");
  std::printf("\n%-15s %9s | %9s %8s | %9s %8s | %9s %8s | %7s %7s | %9s %8s %7s", "", "MB", "ms",
              "KiB", "ms", "KiB", "ms", "KiB", "", "", "ms", "KiB", "");
  if (withBefore) std::printf(" | %9s %8s %7s %7s", "ms", "KiB", "", "");
  std::printf("\n");
  std::map<std::string, Measured> measured;
  for (const std::string& name : names) {
    const std::string instance = workdir + "/" + name + ".in";
    const std::string answer = workdir + "/" + name + ".ans";
    const std::vector<std::string> commands[kTools] = {
        {segcheck, instance, "x", answer, "x", verdict},
        {baseline, instance, "x", answer, "x", verdict},
        {"/bin/cat", instance, answer},
        {segsolve, instance, solved},
        {summary.before, instance, "x", answer, "x", verdict},
    };
    Tool timed[kTools] = {{"segcheck", {}, {}},
                          {"baseline", {}, {}},
                          {"floor", {}, {}},
                          {"segsolve", {}, {}},
                          {"before", {}, {}}};
    // One round first that is not counted: the files come into the page cache.
    for (int round = -1; round < runs; ++round) {
      for (int t = 0; t < tools; ++t) {
        std::remove(verdict.c_str());
        const Sample sample = runOnce(commands[t]);
        const bool judged = t < kFloor || t == kBefore;
        const bool good = sample.ok && (!judged || accepted(verdict));
        if (!good) {
          std::fprintf(stderr, "%s on %s: no exit 0 with PCT=10 OK\n", timed[t].name, name.c_str());
          allAccepted = false;
        }
        if (round < 0 && t == kSolver && !solvedAccepted(segcheck, instance, solved, verdict)) {
          std::fprintf(stderr, "segcheck on %s: segsolve's answer not accepted\n", name.c_str());
          allAccepted = false;
        }
        if (round < 0) continue;
        timed[t].millis.push_back(sample.millis);
        timed[t].rss.push_back(sample.rssKiB);
      }
    }
    Measured& m = measured[name];
    double* const ms = m.millis;
    long rss[kTools] = {};
    for (int t = 0; t < tools; ++t) {
      ms[t] = median(timed[t].millis);
      rss[t] = median(timed[t].rss);
    }
    m.dictionaryWords = dictionaryWords(instance);
    std::printf(
        "%-15s %9.2f | %9.2f %8ld | %9.2f %8ld | %9.2f %8ld | %7.3f %7.2f | %9.2f %8ld %7.3f",
        name.c_str(), fileBytes(instance) / 1e6, ms[0], rss[0], ms[1], rss[1], ms[2], rss[2],
        ms[0] / ms[1], ms[0] / ms[2], ms[3], rss[3], ms[3] / ms[0]);
    if (withBefore) {
      std::printf(" | %9.2f %8ld %7.2f %7.3f", ms[kBefore], rss[kBefore], ms[kBefore] / ms[2],
                  ms[0] / ms[kBefore]);
    }
    if (!summary.share.empty()) std::printf(" | %7s", shareOf(summary.share, instance).c_str());
    std::printf("\n");
    std::fflush(stdout);
  }
  printSummary(summary, measured);
  return allAccepted ? 0 : 1;
}
