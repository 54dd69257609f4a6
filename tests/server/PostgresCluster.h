#pragma once

#include <string>

// A throwaway PostgreSQL cluster in a temporary folder, started as the `postgres` user when
// running as root (PostgreSQL refuses root), as the current user otherwise. It listens only on
// a unix socket inside that folder.
class PostgresCluster {
 public:
  PostgresCluster();   // starts it; on failure url() is empty and why() says why
  ~PostgresCluster();  // stops it and removes the folder
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  std::string NewDatabase();  // a fresh empty database: its postgresql://... URL
  const std::string& url() const;
  const std::string& why() const;

  // For tests of a lost server: stops it (immediately, like a crash) and starts it again on
  // the same socket with the same data. False, with why() set, when that fails.
  bool Stop();
  bool Start();

 private:
  bool Run(const char* step, const std::string& program, const std::string& args);
  std::string Url(const std::string& database) const;

  std::string folder_;  // holds the data folder, the socket and the log
  std::string bin_;     // the PostgreSQL programs
  std::string url_;     // the maintenance database, empty when the cluster is not up
  std::string why_;
  int runAs_ = -1;  // the user id the programs run as, -1 for ourselves
  int runGroup_ = -1;
  int databases_ = 0;
};
