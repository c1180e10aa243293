// One running copy of a program per user, and the local sockets programs talk through.
//
// Windows told a program whether a copy of it was already running, and let one program find
// another's window by its caption and post it a message. Here a program holds a lock file
// named after itself for as long as it runs, and a program that must be reachable listens on a
// local socket named after its window caption. Both live in the user's runtime folder
// ($XDG_RUNTIME_DIR), so users never see each other's programs and a test can give its
// programs a folder of their own.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace qv::instance {

// The folder that holds the locks and sockets of this user's programs.
QString RuntimeFolder();

// The full path of the local socket named `name` (a window caption such as "Progress").
QString SocketPath(const QString& name);

// Holds the lock "<name>.lock" while it lives. A lock left behind by a program that crashed
// is taken over; a lock held by a running program (this one included) is not.
class SingleInstance {
 public:
  explicit SingleInstance(const QString& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this object holds the lock: no other copy was running.
  bool IsFirst() const { return first_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  bool first_ = false;
};

// Connects to the socket `name` and sends `request` (one line). True when a program was
// listening and took the request.
bool SendRequest(const QString& name, const QByteArray& request, int timeoutMs = 1000);

// Listens on the socket `name` (only the holder of its single-instance lock should) and hands
// each line another program sends (SendRequest), without its line end, to `received`, on this
// thread. A line sent just before its sender went is still handed on.
class RequestListener : public QObject {
 public:
  RequestListener(const QString& name, std::function<void(const QByteArray& request)> received,
                  QObject* parent = nullptr);
  ~RequestListener() override;
  RequestListener(const RequestListener&) = delete;
  RequestListener& operator=(const RequestListener&) = delete;

  // False when the socket could not be opened.
  bool Listening() const;

 private:
  void Accept();

  std::function<void(const QByteArray&)> received_;
  QLocalServer* server_;
};

}  // namespace qv::instance
