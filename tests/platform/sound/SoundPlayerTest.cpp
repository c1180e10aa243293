// The real player on the program's own sound: it plays (or, without a sound device, quietly
// does not) and the program keeps running; mute never stops it.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>

#include "platform/sound/SoundPlayer.h"

using namespace qv;

class SoundPlayerTest : public QObject {
  Q_OBJECT

 public:
  // The program's own choice of sound back end.
  static void initMain() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  }

 private slots:
  void playsTheShippedSoundOrStaysSilentWithoutADevice() {
    const QString wav = qEnvironmentVariable("QUORVEL_APP_TEMPLATE") + "/Sound/Quorvel.wav";
    QVERIFY(QFile::exists(wav));
    auto player = sound::CreateMediaPlayer();
    player->SetMuted(true);
    QVERIFY(!player->Open(qEnvironmentVariable("QUORVEL_APP_TEMPLATE") + "/Sound/none.wav"));
    const bool device = !QMediaDevices::defaultAudioOutput().isNull();
    QCOMPARE(player->Open(wav), device);
    // Long enough for the player's own threads to start sending sound out.
    QTest::qWait(1500);
    QCOMPARE(player->IsPlaying(), device);
    QVERIFY(player->IsMuted());
    player->SetMuted(false);
    QCOMPARE(player->IsPlaying(), device);
    if (device) QTRY_VERIFY(player->Length() > 5.5 && player->Length() < 6.5);
    player->Stop();
    QVERIFY(!player->IsPlaying());
  }
};

QTEST_MAIN(SoundPlayerTest)
#include "SoundPlayerTest.moc"
