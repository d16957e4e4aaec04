/*
 * Carries requests from cpp-httplib to the services API and the answers back. Open builds the
 * database, the store over it and the API over the store, in that order, from the options that
 * ParseServicesFlag filled in. Mount registers routes that hand a request to Handle, which copies
 * it into the API's own type and copies the answer into httplib's.
 */
#include "serve_services.h"

#include <httplib.h>

#include <charconv>
#include <nlohmann/json.hpp>
#include <string_view>

namespace kw::cli {

std::unique_ptr<ServicesHost> ServicesHost::Open(const ServicesOptions& opts, std::string& error) {
  auto host = std::unique_ptr<ServicesHost>(new ServicesHost());
  server::ApiOptions api = server::DefaultApiOptions();
  api.limits = opts.limits;
  try {
    host->db_ = server::OpenDatabase(opts.db);
    host->store_ = std::make_unique<server::Store>(*host->db_);
    host->store_->Migrate(api.now_ms());
  } catch (const std::exception& e) {
    // Covers both a database that cannot be opened and a migration that fails; the half-built host
    // is freed on return.
    error = e.what();
    return nullptr;
  }
  host->api_ = std::make_unique<server::Api>(*host->store_, std::move(api));
  return host;
}

bool ServicesHost::Claims(const httplib::Request& req) { return req.path.rfind(server::kApiPrefix, 0) == 0; }

void ServicesHost::Mount(httplib::Server& server) {
  // The routes keep this pointer, so the host must outlive the server's use of them.
  const auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
  const std::string any = std::string(server::kApiPrefix) + ".*";
  server.Get(any, handler);
  server.Post(any, handler);
  server.Put(any, handler);
  server.Patch(any, handler);
  server.Delete(any, handler);
  server.Options(any, handler);
}

// Picks its text by res.status, so the status must be set before the call.
void ServicesHost::AnswerError(httplib::Response& res) {
  const char* message = res.status == 413 ? "the body is too long"
                        : res.status == 431 || res.status == 400 ? "the request is malformed or its headers too long"
                                                                 : "the request was refused";
  res.set_header("Cache-Control", "no-store");
  res.set_content(nlohmann::json{{"error", message}}.dump(), "application/json; charset=utf-8");
}

void ServicesHost::Handle(const httplib::Request& req, httplib::Response& res) {
  server::ApiRequest in;
  in.method = req.method;
  in.path = req.path;
  for (const auto& [key, value] : req.params) in.query.emplace_back(key, value);
  in.authorization = req.get_header_value("Authorization");
  in.idempotency_key = req.get_header_value("Idempotency-Key");
  in.body = req.body;
  in.address = req.remote_addr;
  in.header_count = req.headers.size();
  // Each header counts 4 bytes beyond its name and value: a 6-byte name with a 10-byte value adds
  // 20.
  for (const auto& [key, value] : req.headers) in.header_bytes += key.size() + value.size() + 4;
  const server::ApiResponse out = api_->Handle(in);
  res.status = out.status;
  for (const auto& [key, value] : out.headers) res.set_header(key, value);
  res.set_content(out.body, "application/json; charset=utf-8");
}

int ParseServicesFlag(int argc, char** argv, int& i, ServicesOptions& out, std::string& error) {
  const std::string_view arg = argv[i];
  double* rate = arg == "--player-rate"    ? &out.limits.player_per_minute
                 : arg == "--address-rate" ? &out.limits.address_per_minute
                 : arg == "--signup-rate"  ? &out.limits.signups_per_address_hour
                                           : nullptr;
  if (arg != "--services-db" && !rate) return 0;
  if (i + 1 >= argc || !*argv[i + 1]) {
    error = std::string(arg) + " needs a value";
    return -1;
  }
  const std::string_view value = argv[++i];
  if (!rate) {
    out.db = std::string(value);
    return 1;
  }
  long long n = -1;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  // from_chars stops at the first character it cannot use, so "12x" fails the end check, while
  // "-5" parses and fails the sign check.
  if (ec != std::errc() || end != value.data() + value.size() || n < 0 || n > 1'000'000'000) {
    error = std::string(arg) + " takes a whole number (0: no limit), not " + std::string(value);
    return -1;
  }
  *rate = static_cast<double>(n);
  return 1;
}

}  // namespace kw::cli
