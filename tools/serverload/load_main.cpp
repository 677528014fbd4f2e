// korvalin-server-load: CLIENTS threads send the replay files of a folder to a server's
// POST /api/games, each client with its own player key, and report what came back: games
// acknowledged a second, latency (p50, p99), and every acknowledged id in a file.
//
//   korvalin-server-load --url URL --replays DIR [--clients N] [--seconds S] [--acked FILE]
//
// Client c sends the files whose index i has i % CLIENTS == c, in turn, again and again, until
// S seconds have passed (default: each file once). The replays' names must be spread so: the
// files made by scripts/make-load-replays.sh are.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  std::string url;
  fs::path replays;
  int clients = 32;
  double seconds = 0;
  fs::path acked;
};

struct Tally {
  std::mutex mutex;
  std::vector<double> latencies;  // ms, of acknowledged games
  std::vector<std::string> ids;
  std::vector<long> statuses = std::vector<long>(600, 0);
  long failures = 0;  // no answer at all (refused connection, timeout)
};

std::size_t Collect(char* data, std::size_t size, std::size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

// The "id" of a {"id": N, ...} answer, as written.
std::string IdOf(const std::string& body) {
  const auto at = body.find("\"id\"");
  if (at == std::string::npos) return {};
  auto p = body.find(':', at);
  if (p == std::string::npos) return {};
  ++p;
  while (p < body.size() && (body[p] == ' ' || body[p] == '"')) ++p;
  std::string id;
  while (p < body.size() && body[p] != ',' && body[p] != '}' && body[p] != '"') id += body[p++];
  return id;
}

void RunClient(int c, const Options& o, const std::vector<std::string>& files, Tally& tally,
               Clock::time_point end) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return;
  char key[64];
  std::snprintf(key, sizeof key, "load-client-%02d-0123456789abcdefghijklmnop", c);
  curl_slist* headers =
      curl_slist_append(nullptr, (std::string("Authorization: Bearer ") + key).c_str());
  headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
  headers = curl_slist_append(headers, "Expect:");
  const std::string url = o.url + "/api/games";
  std::vector<std::size_t> mine;
  for (std::size_t i = c; i < files.size(); i += o.clients) mine.push_back(i);
  for (std::size_t turn = 0; !mine.empty(); ++turn) {
    if (o.seconds <= 0 && turn == mine.size()) break;
    if (o.seconds > 0 && Clock::now() >= end) break;
    const std::string& bytes = files[mine[turn % mine.size()]];
    std::string body;
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bytes.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const auto t0 = Clock::now();
    const CURLcode rc = curl_easy_perform(curl);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    long status = 0;
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const std::lock_guard lock(tally.mutex);
    if (rc != CURLE_OK) {
      ++tally.failures;
      // A server that went away (the fault test kills it): wait a little before trying again.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    if (status >= 0 && status < 600) ++tally.statuses[status];
    if (status == 200 || status == 202) {
      tally.latencies.push_back(ms);
      tally.ids.push_back(IdOf(body));
    }
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}

int Usage() {
  std::cerr << "usage: korvalin-server-load --url URL --replays DIR [--clients N] [--seconds S]"
               " [--acked FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--url" && more)
      o.url = argv[++i];
    else if (a == "--replays" && more)
      o.replays = argv[++i];
    else if (a == "--clients" && more)
      o.clients = std::max(1, std::atoi(argv[++i]));
    else if (a == "--seconds" && more)
      o.seconds = std::atof(argv[++i]);
    else if (a == "--acked" && more)
      o.acked = argv[++i];
    else
      return Usage();
  }
  if (o.url.empty() || o.replays.empty()) return Usage();
  std::vector<fs::path> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(o.replays, ec))
    if (e.path().extension() == ".kvr") names.push_back(e.path());
  if (ec || names.empty()) {
    std::cerr << "korvalin-server-load: " << o.replays.string() << ": no .kvr files\n";
    return 1;
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> files;
  for (const auto& n : names) {
    std::ifstream in(n, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    files.push_back(s.str());
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  Tally tally;
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  std::vector<std::thread> threads;
  for (int c = 0; c < o.clients; ++c)
    threads.emplace_back(RunClient, c, std::cref(o), std::cref(files), std::ref(tally), end);
  for (auto& t : threads) t.join();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  curl_global_cleanup();

  auto& l = tally.latencies;
  std::sort(l.begin(), l.end());
  auto at = [&l](double q) {
    return l.empty() ? 0.0 : l[std::min(l.size() - 1, static_cast<std::size_t>(q * l.size()))];
  };
  std::printf("acknowledged %zu in %.2f s: %.1f a second; latency p50 %.1f ms, p99 %.1f ms\n",
              l.size(), wall, l.size() / wall, at(0.5), at(0.99));
  std::printf("statuses:");
  for (int s = 0; s < 600; ++s)
    if (tally.statuses[s] > 0) std::printf(" %d×%ld", s, tally.statuses[s]);
  std::printf("; no answer %ld\n", tally.failures);
  if (!o.acked.empty()) {
    std::ofstream out(o.acked);
    for (const auto& id : tally.ids) out << id << '\n';
  }
  return 0;
}
