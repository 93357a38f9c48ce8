#include "server/storage.h"

#include <regex>

#include "server/postgres_storage.h"
#include "server/sqlite_storage.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsPostgresUrl(const std::string& url) {
  return StartsWith(url, "postgresql://") || StartsWith(url, "postgres://");
}

}  // namespace

bool IsDatabaseUrl(const std::string& url) {
  return (StartsWith(url, "sqlite:") && url.size() > 7) || IsPostgresUrl(url);
}

std::unique_ptr<Storage> OpenStorage(const std::string& url) {
  if (StartsWith(url, "sqlite:") && url.size() > 7) return std::make_unique<SqliteStorage>(url.substr(7));
  if (IsPostgresUrl(url)) return std::make_unique<PostgresStorage>(url);
  throw StorageError("not a database URL (sqlite:PATH or postgresql://USER@HOST/DATABASE)");
}

std::string DatabaseUrlForLog(const std::string& url) {
  if (!IsPostgresUrl(url)) return url;
  // postgresql://user:secret@host/db and ...?password=secret
  static const std::regex userPassword("^([a-z]+://[^:/@]*):[^@/]*@");
  static const std::regex parameter("([?&]password=)[^&]*");
  return std::regex_replace(std::regex_replace(url, userPassword, "$1:***@"), parameter, "$1***");
}
