/*
 * Plays a sound held in the Qt resources by way of a copy on disk; each play() checks that copy
 * again, so one that was deleted is made anew.
 */
#include "client/feedback/shutter_sound.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include "client/util/util_files.h"

namespace {

constexpr char kResource[] = ":/audio/snapshot";

// The copy the player reads; "" when there is no private folder.
QString SoundFile() {
  const QString folder = Util_GetTemporaryDir();
  if (folder.isEmpty())
    return QString();
  const QString target = folder + QDir::separator() + "snapshot.mp3";
  // A missing target counts as size 0, so it is copied as well. QFile::copy does not overwrite,
  // hence the remove before it.
  if (QFileInfo(target).size() != QFileInfo(kResource).size()) {
    QFile::remove(target);
    QFile::copy(kResource, target);
  }
  return target;
}

}  // namespace

ShutterSound::ShutterSound(QObject* parent) : QObject(parent), player_(new QMediaPlayer(this)) {
  connect(player_, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
          [](QMediaPlayer::Error error) { qDebug() << "shutter sound:" << error; });
}

ShutterSound::~ShutterSound() {
  // The player is a child and still exists here; QObject's destructor deletes it afterwards.
  player_->stop();
}

void ShutterSound::play() {
  const QString file = SoundFile();
  if (file.isEmpty())
    return;
  player_->setMedia(QUrl::fromLocalFile(file));
  player_->setVolume(100);
  player_->play();
}
