// The HTTP side of the server on GNU libmicrohttpd: a pool of threads on epoll, limits on
// connections (in all and per address), a timeout that cuts slow clients, request bodies read
// up to a cap fixed per request, and one log line per request. What to answer is the
// handler's business; this file only carries bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct MHD_Daemon;

namespace korvalin::server {

struct Request {
  std::string method;
  std::string path;     // without the query
  std::string address;  // the client's, without its port
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  std::string Header(const std::string& lowerName) const;
  std::optional<std::string> Query(const std::string& name) const;
};

struct Response {
  int status = 200;
  std::string contentType;
  std::string body;
  std::filesystem::path file;  // when set, the answer is this file's bytes instead of `body`
  std::vector<std::pair<std::string, std::string>> headers;
};

// What a request may send, decided once its headers are in.
struct Admission {
  std::size_t bodyLimit = 0;        // more bytes than this: 413
  std::optional<Response> refusal;  // answered at once, the body unread
};

class RequestHandler {
 public:
  virtual ~RequestHandler() = default;
  virtual Admission Admit(const Request& headersOnly) = 0;
  virtual Response Handle(const Request& request) = 0;
  // The answer to a body over its limit.
  virtual Response TooLarge(const Request& request) = 0;
};

struct FrontOptions {
  std::string address = "127.0.0.1";  // IPv4 or IPv6, as text
  std::uint16_t port = 8080;          // 0: any free port
  unsigned threads = 4;
  unsigned connectionLimit = 512;
  unsigned perAddressLimit = 64;  // a proxy or a load test sends from one address
  unsigned timeoutSeconds = 20;   // a connection idle this long is closed
};

// "ADDR:PORT" or "[V6]:PORT" into the options; false when it is neither.
bool ParseListen(const std::string& text, FrontOptions& options);

class HttpFront {
 public:
  using Log = std::function<void(const std::string&)>;
  HttpFront(RequestHandler& handler, Log log);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Listens; false with the reason in `error`.
  bool Start(const FrontOptions& options, std::string& error);
  // Closes the listening socket and the connections; the handlers running finish first.
  void Stop();
  std::uint16_t Port() const { return port_; }

  // For libmicrohttpd's callbacks.
  struct Exchange;
  int OnRequest(void* connection, const char* url, const char* method, const char* upload,
                std::size_t* uploadSize, void** state);
  void OnCompleted(void** state);
  void Note(const std::string& line) const { log_(line); }

 private:
  RequestHandler& handler_;
  Log log_;
  MHD_Daemon* daemon_ = nullptr;
  std::uint16_t port_ = 0;
};

}  // namespace korvalin::server
