/*
 * Serves HTTP by turning libmicrohttpd's callbacks into calls on a RequestHandler. Start hands the
 * library this object as the callbacks' argument. For one request the library calls Dispatch
 * repeatedly: the first call creates an Exchange and asks Admit, later ones gather the body under
 * its limit, and the one without upload bytes asks Handle. Completed then writes the log line and
 * frees the Exchange. An Exchange belongs to a single request, but the handler and the log are
 * shared by the pool's threads and can be called from several at once. Both must work until Stop
 * has returned.
 */
#include "server/http_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>

namespace korvalin::server {

// A missing header and an empty one look the same to the caller, whereas Query tells them apart.
std::string Request::Header(const std::string& lowerName) const {
  const auto it = headers.find(lowerName);
  return it == headers.end() ? std::string() : it->second;
}

std::optional<std::string> Request::Query(const std::string& name) const {
  const auto it = query.find(name);
  if (it == query.end()) return std::nullopt;
  return it->second;
}

// The options are written only after both parts pass, so a false return leaves them unchanged.
bool ParseListen(const std::string& text, FrontOptions& options) {
  std::string host, port;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find("]:");
    if (close == std::string::npos) return false;
    // For "[::1]:8080" the bracket is at 4, so the host is the three characters from 1, "::1", and
    // the port starts at 6.
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  // Five digits at most, which also keeps stol from overflowing.
  if (port.empty() || port.size() > 5) return false;
  for (const char c : port)
    if (c < '0' || c > '9') return false;
  const long number = std::stol(port);
  if (number > 65535) return false;
  in_addr v4{};
  in6_addr v6{};
  // Numeric addresses only: a host name such as localhost is refused, as nothing is looked up.
  if (inet_pton(AF_INET, host.c_str(), &v4) != 1 && inet_pton(AF_INET6, host.c_str(), &v6) != 1)
    return false;
  options.address = host;
  options.port = static_cast<std::uint16_t>(number);
  return true;
}

namespace {

using Clock = std::chrono::steady_clock;

// A path as a log line may hold it: no blank or control byte to forge a line with.
std::string LoggablePath(const std::string& path) {
  std::string out;
  for (const unsigned char c : path) {
    // The percent sign is escaped as well, so that the log stays unambiguous: a blank becomes %20,
    // while a literal "%20" becomes %2520.
    if (c <= 0x20 || c == 0x7f || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string AddressOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (info == nullptr || info->client_addr == nullptr) return "?";
  // Stays "?" for an address family other than the two below.
  char text[INET6_ADDRSTRLEN] = "?";
  const sockaddr* addr = info->client_addr;
  if (addr->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text, sizeof text);
  } else if (addr->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text, sizeof text);
  }
  return text;
}

MHD_Result CollectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
  std::string name = key;
  // Header names are case-insensitive in HTTP, and Request::Header looks them up in lower case.
  // The cast matters because tolower is undefined for negative values. When a name is repeated,
  // the last value stays.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  (*static_cast<std::map<std::string, std::string>*>(cls))[name] = value ? value : "";
  return MHD_YES;
}

MHD_Result CollectQuery(void* cls, MHD_ValueKind, const char* key, const char* value) {
  (*static_cast<std::map<std::string, std::string>*>(cls))[key] = value ? value : "";
  return MHD_YES;
}

MHD_Result Dispatch(void* cls, MHD_Connection* connection, const char* url, const char* method,
                    const char*, const char* upload, size_t* uploadSize, void** state) {
  // Zero from OnRequest becomes MHD_NO, on which the library closes the connection.
  return static_cast<HttpFront*>(cls)->OnRequest(connection, url, method, upload, uploadSize,
                                                 state) != 0
             ? MHD_YES
             : MHD_NO;
}

void Completed(void* cls, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
  static_cast<HttpFront*>(cls)->OnCompleted(state);
}

void LogLibrary(void* cls, const char* format, va_list args) {
  char line[512];
  // Longer messages are cut at 511 characters.
  std::vsnprintf(line, sizeof line, format, args);
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  static_cast<HttpFront*>(cls)->Note("http: " + text);
}

// The libmicrohttpd answer for a Response; nothing when its file cannot be opened.
MHD_Response* MakeResponse(const Response& r) {
  MHD_Response* response = nullptr;
  if (!r.file.empty()) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    const int fd = ::open(r.file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Asks the open descriptor rather than the path, so type and size belong to the very file that
    // will be sent.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
    // On success the response owns the descriptor and closes it when destroyed; on failure it is
    // still ours to close.
    response = MHD_create_response_from_fd64(static_cast<std::uint64_t>(st.st_size), fd);
    if (response == nullptr) ::close(fd);
  } else {
    // Copied because the library sends the body after the Response may be gone.
    response = MHD_create_response_from_buffer(r.body.size(), const_cast<char*>(r.body.data()),
                                               MHD_RESPMEM_MUST_COPY);
  }
  if (response == nullptr) return nullptr;
  if (!r.contentType.empty())
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, r.contentType.c_str());
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  for (const auto& [name, value] : r.headers)
    MHD_add_response_header(response, name.c_str(), value.c_str());
  return response;
}

}  // namespace

// What is remembered of one request between callbacks. The library keeps the pointer in its
// per-request state slot.
struct HttpFront::Exchange {
  Clock::time_point start = Clock::now();
  Request request;
  std::size_t bodyLimit = 0;
  int status = 0;  // 0 until an answer is queued
  bool tooLarge = false;
  std::size_t dropped = 0;
};

HttpFront::HttpFront(RequestHandler& handler, Log log) : handler_(handler), log_(std::move(log)) {}

HttpFront::~HttpFront() {
  // The library's threads hold a pointer to this object, so they must end before its members do.
  Stop();
}

bool HttpFront::Start(const FrontOptions& options, std::string& error) {
  // Large enough for either address family; the two pointers below view the same bytes.
  sockaddr_storage storage{};
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ERROR_LOG;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, options.address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(options.port);
  } else if (inet_pton(AF_INET6, options.address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(options.port);
    flags |= MHD_USE_IPv6;
  } else {
    error = "not an address: " + options.address;
    return false;
  }
  // The address given by MHD_OPTION_SOCK_ADDR carries the port, so the library ignores the port
  // argument.
  daemon_ = MHD_start_daemon(
      flags, options.port, nullptr, nullptr, &Dispatch, this, MHD_OPTION_EXTERNAL_LOGGER,
      &LogLibrary, this, MHD_OPTION_SOCK_ADDR, &storage, MHD_OPTION_THREAD_POOL_SIZE,
      static_cast<unsigned>(options.threads), MHD_OPTION_CONNECTION_LIMIT,
      static_cast<unsigned>(options.connectionLimit), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
      static_cast<unsigned>(options.perAddressLimit), MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(options.timeoutSeconds), MHD_OPTION_NOTIFY_COMPLETED, &Completed, this,
      MHD_OPTION_END);
  if (daemon_ == nullptr) {
    error = "cannot listen on " + options.address + ":" + std::to_string(options.port) + ": " +
            std::strerror(errno);
    return false;
  }
  // With port 0 the system picks one, and this is how it becomes known.
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  port_ = info != nullptr ? info->port : options.port;
  return true;
}

void HttpFront::Stop() {
  if (daemon_ != nullptr) MHD_stop_daemon(daemon_);
  // Makes a second call do nothing, as when the destructor follows an explicit Stop.
  daemon_ = nullptr;
}

int HttpFront::OnRequest(void* handle, const char* url, const char* method, const char* upload,
                         std::size_t* uploadSize, void** state) {
  auto* connection = static_cast<MHD_Connection*>(handle);
  auto* exchange = static_cast<Exchange*>(*state);
  // Takes `exchange` by reference because the first call creates it after this point. A false
  // result, for instance when the file cannot be opened, ends up closing the connection.
  const auto answer = [&](const Response& r) {
    MHD_Response* response = MakeResponse(r);
    if (response == nullptr) return false;
    const bool queued =
        MHD_queue_response(connection, static_cast<unsigned>(r.status), response) == MHD_YES;
    // Gives up our own reference; a queued response is kept alive by the library until it is sent.
    MHD_destroy_response(response);
    if (queued) exchange->status = r.status;
    return queued;
  };
  if (exchange == nullptr) {
    exchange = new Exchange;
    *state = exchange;
    Request& request = exchange->request;
    request.method = method;
    request.path = url;
    request.address = AddressOf(connection);
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &CollectHeader, &request.headers);
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &CollectQuery, &request.query);
    // No exception may travel up through the library's C code, so it becomes a 500 here.
    try {
      Admission admission = handler_.Admit(request);
      if (admission.refusal) return answer(*admission.refusal);
      exchange->bodyLimit = admission.bodyLimit;
      const std::string length = request.Header("content-length");
      // Eighteen digits always fit in 64 bits, so stoull cannot overflow; anything longer counts
      // as too large. With a limit of 1000, a declared 1001 is refused before the body is read.
      if (!length.empty() && (length.size() > 18 || std::stoull(length) > admission.bodyLimit))
        return answer(handler_.TooLarge(request));
    } catch (const std::exception& e) {
      log_("internal error on " + LoggablePath(request.path) + ": " + e.what());
      return answer({500, "application/json", "{\"error\":\"internal error\"}", {}, {}});
    }
    // Returning 1 with no answer queued tells the library to go on and read the body.
    return 1;
  }
  if (*uploadSize != 0) {
    if (exchange->status != 0) {
      *uploadSize = 0;  // answered already: the rest is dropped
      return 1;
    }
    std::string& body = exchange->request.body;
    // The stored body never exceeds the limit, so this subtraction cannot wrap. With a limit of
    // 100 and 60 bytes held, a chunk of 40 fits and one of 41 does not.
    if (!exchange->tooLarge && *uploadSize > exchange->bodyLimit - body.size()) {
      exchange->tooLarge = true;
      body.clear();
      body.shrink_to_fit();
    }
    if (exchange->tooLarge) {
      // A body without a length that runs over: the library takes an answer only once the
      // request is in, so the rest is read and dropped, up to a point where the client is cut.
      exchange->dropped += *uploadSize;
      *uploadSize = 0;
      // For a limit of 1000 the client is cut once more than 4000 + 1048576 bytes have been
      // dropped.
      return exchange->dropped <= 4 * exchange->bodyLimit + (1u << 20) ? 1 : 0;
    }
    body.append(upload, *uploadSize);
    *uploadSize = 0;
    return 1;
  }
  // The request is complete from here on. One that already has its answer needs no second.
  if (exchange->status != 0) return 1;
  if (exchange->tooLarge) return answer(handler_.TooLarge(exchange->request));
  try {
    return answer(handler_.Handle(exchange->request));
  } catch (const std::exception& e) {
    log_("internal error on " + LoggablePath(exchange->request.path) + ": " + e.what());
    return answer({500, "application/json", "{\"error\":\"internal error\"}", {}, {}});
  }
}

void HttpFront::OnCompleted(void** state) {
  auto* exchange = static_cast<Exchange*>(*state);
  // Nothing was set up if the request ended before its first OnRequest call.
  if (exchange == nullptr) return;
  *state = nullptr;
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - exchange->start).count();
  const Request& r = exchange->request;
  // The method is the client's text too, so it is escaped like the path. A dash stands for a
  // request that ended without an answer.
  log_(r.address + " " + LoggablePath(r.method) + " " + LoggablePath(r.path) + " " +
       (exchange->status != 0 ? std::to_string(exchange->status) : std::string("-")) + " " +
       std::to_string(ms) + " ms");
  delete exchange;
}

}  // namespace korvalin::server
