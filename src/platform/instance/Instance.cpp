#include "platform/instance/Instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace qv::instance {

QString RuntimeFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  QDir().mkpath(dir);
  return dir;
}

QString SocketPath(const QString& name) { return RuntimeFolder() + "/" + name; }

SingleInstance::SingleInstance(const QString& name)
    : lock_(std::make_unique<QLockFile>(RuntimeFolder() + "/" + name + ".lock")) {
  // Without a stale time a lock is only taken over when its owner no longer runs.
  lock_->setStaleLockTime(0);
  first_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() = default;

bool SendRequest(const QString& name, const QByteArray& request, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath(name));
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(request + "\n");
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

}  // namespace qv::instance
