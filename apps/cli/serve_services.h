// The game-services API mounted in `kilowatt serve`: its store, its options, and the
// translation between cpp-httplib's requests and the API's.
#pragma once
#include <memory>
#include <string>

#include "server/api.h"

namespace httplib {
struct Request;
struct Response;
class Server;
}  // namespace httplib

namespace kw::cli {

struct ServicesOptions {
  std::string db = "kilowatt-services.db";  // an SQLite file, or a postgresql:// URL
  server::ApiLimits limits;
};

class ServicesHost {
 public:
  // Opens (and migrates) the store; none with `error` set when that fails.
  static std::unique_ptr<ServicesHost> Open(const ServicesOptions& opts, std::string& error);
  // The API's paths: the site's own handler leaves them to the routes that Mount adds (which,
  // unlike it, run once the body is read).
  static bool Claims(const httplib::Request& req);
  void Mount(httplib::Server& server);
  // The JSON error of an API request that httplib refused before it reached the API (a body
  // or a header too long).
  static void AnswerError(httplib::Response& res);
  std::string Describe() const { return db_->Describe(); }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res);

  std::unique_ptr<server::Database> db_;
  std::unique_ptr<server::Store> store_;
  std::unique_ptr<server::Api> api_;
};

// Reads one of the services flags at argv[i] (moving i past its value). 1: read; 0: not a
// services flag; -1: a bad value, with `error` set.
int ParseServicesFlag(int argc, char** argv, int& i, ServicesOptions& out, std::string& error);

}  // namespace kw::cli
