// Shows what the native page objects answer and writes each finding to the
// client's log. The answers are kept in window.startReport as well, for the
// tests that drive this page.
(function () {
  'use strict';
  var report = window.startReport = {};
  var Z = window.ZaVozodu;
  var V = window.Vintrel;

  function show(id, value) {
    report[id] = value;
    document.getElementById(id).textContent =
        typeof value === 'string' ? value : JSON.stringify(value);
  }
  // Shown and logged: for answers, not for every step on the way.
  function found(id, value) {
    show(id, value);
    if (Z)
      Z.log('start page: ' + id + ': ' + document.getElementById(id).textContent);
  }

  var config = new URL('../config.json', location.href);
  if (config.protocol === 'file:')
    show('config-path', ' (' + decodeURIComponent(config.pathname) + ')');

  if (!Z) {
    show('status', 'The native objects are missing: the helper module is not loaded.');
    return;
  }
  found('status', 'Native objects present.');
  found('version', Z.getVersion());
  found('channel', Z.getChannelID());
  found('machine', Z.getMachineID());
  found('os', Z.getOSVersion());
  found('screen', Z.getScreenWidth() + ' x ' + Z.getScreenHeight());

  Z.setCookie('start_page_visit', String(Date.now()), 86400, function () {
    Z.getCookie(function (cookies) { found('cookies', cookies); });
  });

  // Into start-page/ of the download folder, under a plain name.
  function download(url) {
    var name = url.split(/[?#]/)[0].split('/').pop().replace(/[^A-Za-z0-9._-]/g, '_');
    if (name === '' || name === '.' || name === '..')
      name = 'download';
    var id = Z.downloadFile({url: url, path: 'start-page/' + name},
        function (received, total, percent) {
          show('download', received + ' of ' + total + ' bytes (' + percent + '%)');
        },
        function (code, text) {
          found('download', code === 0 ? 'saved as ' + text : 'failed (' + code + '): ' + text);
        });
    show('download', id === undefined ? 'not an address that can be downloaded' : 'started');
  }
  var field = document.getElementById('download-url');
  document.getElementById('download-form').addEventListener('submit', function (event) {
    event.preventDefault();
    if (field.value)
      download(field.value);
  });
  // ?download=<address> fills the field and starts at once.
  var wanted = new URLSearchParams(location.search).get('download');
  if (wanted) {
    field.value = wanted;
    download(wanted);
  }

  var canvas = document.getElementById('video');
  var context = canvas.getContext('2d');
  var picture = context.createImageData(canvas.width, canvas.height);
  report.frames = 0;

  // An I420 frame at half its size: each chroma sample with the luma sample
  // at its top left (BT.601, video range).
  function drawI420(frame, width, height) {
    var out = picture.data;
    var chromaWidth = width >> 1;
    var luma = new Uint8Array(frame, 0, width * height);
    var u = new Uint8Array(frame, width * height, chromaWidth * (height >> 1));
    var v = new Uint8Array(frame, width * height + u.length, u.length);
    var rows = Math.min(canvas.height, height >> 1);
    var columns = Math.min(canvas.width, chromaWidth);
    for (var y = 0; y < rows; ++y) {
      for (var x = 0; x < columns; ++x) {
        var c = 1.164 * (luma[2 * y * width + 2 * x] - 16);
        var d = u[y * chromaWidth + x] - 128;
        var e = v[y * chromaWidth + x] - 128;
        var at = 4 * (y * canvas.width + x);
        out[at] = c + 1.596 * e;
        out[at + 1] = c - 0.392 * d - 0.813 * e;
        out[at + 2] = c + 2.017 * d;
        out[at + 3] = 255;
      }
    }
    context.putImageData(picture, 0, 0);
  }

  function onFrame(user, format, frame, length, width, height, sequence) {
    if (format !== 'I420' || !(frame instanceof ArrayBuffer) || width < 2 || height < 2 ||
        frame.byteLength < width * height * 3 / 2) {
      if (!report.unreadable)
        found('video-state', 'a frame that is not I420: ' + format + ' ' + width + ' x ' + height);
      report.unreadable = true;
      return;
    }
    drawI420(frame, width, height);
    if (report.frames++ === 0)
      found('video-state', 'first frame ' + width + ' x ' + height + ' ' + format + ' from ' + user);
    else if (report.frames % 15 === 0)
      show('video-state', 'frame ' + sequence + ', ' + width + ' x ' + height + ' ' + format);
  }

  function onCoreEvent(code, text) {
    var type = '';
    try { type = JSON.parse(text).type || ''; } catch (e) {}
    if (type === 'ROOM_START_SUCCESS')
      found('video-state', 'media room of the stand-in library started');
  }

  // The calls in the library's order: load, a core, its callbacks, a room.
  // The core is named by the time, as the bridge expects, so that a reload's
  // core is not the one the last page's end destroys.
  var core = Date.now();
  if (!V || !V.load('1v1')) {
    found('video-state', 'the media library could not be loaded');
    return;
  }
  V.initCore(core, 1, '{}');
  V.registerCoreCommonCallBack(core, onCoreEvent);
  V.registerVideoDataCallBack(core, onFrame);
  V.startRoom(core, 'start-page');
})();
