// The main window as the sweeps start it: on a fixture's application folder and a runtime folder
// of its own (one main window a user, so it must not find another suite's), with the program's
// windows bound as the program binds them, in the interface language given, 1280 by 900 and
// shown, with a responder taking its boxes and documents opened nowhere; in French, with the
// table of English texts that have a French one (EnglishLeft.h). At its end the process state
// is reset, as the next test expects to find it.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>

#include <memory>

#include "app/Wiring.h"
#include "core/HelpFiles.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "shell/StepWindows.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/EnglishLeft.h"
#include "support/MainWindowStart.h"

namespace {

// The interface languages a sweep runs in, as a test's "language" column.
[[maybe_unused]] void SweepLanguages() {
  QTest::addColumn<QString>("language");
  QTest::newRow("English") << QStringLiteral("English [en]");
  QTest::newRow("French") << QStringLiteral("French [fr]");
}

// The values of a shipped settings file (QV.ini) that a window title might show: every value
// with a letter in it but the product's name, which titles rightly show in every language.
[[maybe_unused]] QStringList ShippedSettingsTexts(const QString& iniPath) {
  QFile f(iniPath);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList values;
  QString product;
  for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
    const QString t = line.trimmed();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')) || eq <= 0) continue;
    const QString value = t.mid(eq + 1).trimmed();
    if (t.left(eq).trimmed().compare(QLatin1String("PRODUCT NAME"), Qt::CaseInsensitive) == 0) product = value;
    bool letter = false;
    for (const QChar c : value) letter = letter || c.isLetter();
    if (letter && !values.contains(value)) values << value;
  }
  values.removeAll(product);
  return values;
}

// A window title, or a part of it between " - ", that is a value of the shipped settings: a file
// or folder name, or a setting's English text, where the title should be in the interface
// language (the map wizard once showed "Map.xls - Étape 1 sur 5").
[[maybe_unused]] QStringList SettingsInTitle(const QString& title, const QStringList& settings) {
  QStringList faults;
  QStringList parts = title.split(QStringLiteral(" - "));
  if (parts.size() > 1) parts.prepend(title);
  for (const QString& part : parts)
    if (settings.contains(part.trimmed()))
      faults << QStringLiteral("title \"") + title + QStringLiteral("\" shows the setting \"") + part.trimmed() +
                    QLatin1Char('"');
  return faults;
}

struct SweepStart {
  QTemporaryDir runtime;
  qv::test::AppFixture app;
  qv::responder::ScopedResponder answers;
  std::unique_ptr<qv::frmMain> main;
  std::unique_ptr<qv::test::EnglishTable> english;  // in French only
  QStringList settings;                              // in French only: ShippedSettingsTexts
  QString error;                                     // what kept Start from starting

  // False, with `error` saying why, where the window did not start in `language`.
  bool Start(const QString& language = QStringLiteral("English [en]")) {
    if (!app.ok() || !runtime.isValid()) return Fail("no application or runtime folder");
    // As shipped: the start in a language writes its own settings over the file.
    const QStringList shipped = ShippedSettingsTexts(app.appDir() + QStringLiteral("/QV.ini"));
    if (!shipped.contains(QStringLiteral("Map.xls"))) return Fail("the shipped settings cannot be read");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qv::BindStepWindows({});
    qv::InstallSubsystemWindows();
    if (!qv::test::UseInterfaceLanguage(app, language)) return Fail("the interface language cannot be set");
    qv::SetDocumentOpener([](const QString&) {});
    main = qv::test::StartMainWindow(app);
    if (!main || QTest::currentTestFailed()) return Fail("the main window did not start");
    main->resize(1280, 900);
    main->show();
    if (qv::App().sLanguageCode != language)
      return Fail("the interface language is " + qv::App().sLanguageCode + ", not " + language);
    if (language.startsWith(QLatin1String("French"))) {
      english = std::make_unique<qv::test::EnglishTable>(qv::GetLanguageFilePath("QUOR", language));
      if (!english->ok()) return Fail("the French language database cannot be read");
      settings = shipped;
    }
    return true;
  }

  // Closes the window as a user does, answering what the sweep left queued no more.
  void Exit() {
    answers.Clear();
    qv::test::ExitMainWindow(main, answers);
  }

  // A sweep that failed before Exit leaves its window open: closed before the reset.
  ~SweepStart() {
    main.reset();
    qv::ResetApp();
  }
  SweepStart() = default;
  SweepStart(const SweepStart&) = delete;
  SweepStart& operator=(const SweepStart&) = delete;

 private:
  bool Fail(const QString& why) {
    error = why;
    return false;
  }
};

}  // namespace
