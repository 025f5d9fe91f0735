#ifndef CLIENT_SHUTTER_SOUND_H_
#define CLIENT_SHUTTER_SOUND_H_

#include <QObject>
#include <QString>

class QMediaPlayer;

// The camera shutter of the capture road (":/audio/snapshot"), played from a
// copy in the private temporary folder, since the media player wants a file.
// The copy is renewed when its size differs from the resource's. Playing
// stops when the object goes; a failure to play is only written to the debug
// output.
class ShutterSound : public QObject {
  Q_OBJECT

 public:
  explicit ShutterSound(QObject* parent = nullptr);
  ~ShutterSound() override;

  void play();

 private:
  QMediaPlayer* player_;
};

#endif  // CLIENT_SHUTTER_SOUND_H_
