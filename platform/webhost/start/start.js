// Shows what the native page objects answer. The page's own answers are kept
// in window.startReport as well, for the tests that drive this page.
(function () {
  'use strict';
  var report = window.startReport = {};

  function show(id, value) {
    report[id] = value;
    document.getElementById(id).textContent =
        typeof value === 'string' ? value : JSON.stringify(value);
  }

  var Z = window.ZaVozodu;
  if (!Z) {
    show('status', 'The native objects are missing: the helper module is not loaded.');
    return;
  }
  show('status', 'Native objects present.');
  show('version', Z.getVersion());
  show('channel', Z.getChannelID());
  show('machine', Z.getMachineID());
  show('os', Z.getOSVersion());
  show('screen', Z.getScreenWidth() + ' x ' + Z.getScreenHeight());

  Z.setCookie('start_page_visit', String(Date.now()), 86400, function () {
    Z.getCookie(function (cookies) { show('cookies', cookies); });
  });

  // ?download=<url> fetches that file into the download folder.
  var wanted = new URLSearchParams(location.search).get('download');
  if (wanted) {
    Z.downloadFile({url: wanted, path: 'start-page/' + wanted.split('/').pop()},
        function (received, total, percent) {
          show('download', received + ' of ' + total + ' bytes (' + percent + '%)');
        },
        function (code, text) { show('download', 'result ' + code + ': ' + text); });
  } else {
    show('download', 'none requested');
  }

  var V = window.Vintrel;
  var canvas = document.getElementById('video');
  var context = canvas.getContext('2d');
  function drawFrame(buffer, width, height) {
    if (!(buffer instanceof ArrayBuffer) || width <= 0 || height <= 0 ||
        buffer.byteLength < width * height * 4)
      return;
    canvas.width = width;
    canvas.height = height;
    context.putImageData(new ImageData(new Uint8ClampedArray(buffer, 0, width * height * 4),
                                       width, height), 0, 0);
  }
  if (!V || !V.load || !V.load()) {
    show('video-state', 'media library not loaded');
    return;
  }
  show('video-state', 'media library loaded');
  V.registerVideoDataCallBack(0, function () {
    var args = Array.prototype.slice.call(arguments);
    var buffer = args.filter(function (a) { return a instanceof ArrayBuffer; })[0];
    var numbers = args.filter(function (a) { return typeof a === 'number'; });
    drawFrame(buffer, numbers[numbers.length - 2], numbers[numbers.length - 1]);
  });
})();
