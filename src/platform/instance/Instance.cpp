#include "platform/instance/Instance.h"

#include <QDir>
#include <QLocalServer>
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

RequestListener::RequestListener(const QString& name, std::function<void(const QByteArray&)> received, QObject* parent)
    : QObject(parent), received_(std::move(received)), server_(new QLocalServer(this)) {
  const QString path = SocketPath(name);
  // A socket file left behind by a copy that crashed is the lock holder's to replace.
  QLocalServer::removeServer(path);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &RequestListener::Accept);
  server_->listen(path);
}

RequestListener::~RequestListener() {
  // The connections go while this object is whole: each says so as it ends.
  for (QLocalSocket* s : server_->findChildren<QLocalSocket*>()) s->disconnect();
  delete server_;
}

bool RequestListener::Listening() const { return server_->isListening(); }

void RequestListener::Accept() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    auto readLines = [this, s] {
      while (s->canReadLine()) received_(s->readLine().trimmed());
    };
    connect(s, &QLocalSocket::readyRead, this, readLines);
    connect(s, &QLocalSocket::disconnected, this, [s, readLines] {
      readLines();
      s->deleteLater();
    });
    readLines();
  }
}

}  // namespace qv::instance
