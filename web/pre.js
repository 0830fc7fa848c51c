// The browser build's start, run before the game's main(): the save folder on IndexedDB, read
// back before the game opens its save, and the settings the page's address may carry.
(function () {
  var saveFolder = '/rexrifles';
  var query = new URLSearchParams(typeof location == 'object' ? location.search : '');

  // Only these settings, each checked here; anything else in the address is ignored. The
  // game's own checks of the same values still apply.
  var settings = [];
  var url = query.get('remoteConfigUrl');
  if (url !== null) {
    var parsed = null;
    try {
      parsed = new URL(url);
    } catch (e) {}
    if (parsed && (parsed.protocol == 'http:' || parsed.protocol == 'https:')) {
      settings.push(['REXRIFLES_REMOTE_CONFIG_URL', parsed.href]);
    } else {
      console.warn('Page: remoteConfigUrl ignored: not an http or https address');
    }
  }
  var delay = query.get('adFillDelay');
  if (delay !== null) {
    if (/^[0-9]{1,4}(\.[0-9]{1,3})?$/.test(delay)) {
      settings.push(['REXRIFLES_AD_FILL_DELAY', delay]);
    } else {
      console.warn('Page: adFillDelay ignored: not a number of seconds');
    }
  }
  var args = ['--data-dir', saveFolder, '--assets', '/assets'];
  var lang = query.get('lang');
  if (lang !== null) {
    if (/^[A-Za-z]{2,32}$/.test(lang)) {
      args.push('--lang', lang);
    } else {
      console.warn('Page: lang ignored: not a language name');
    }
  }
  Module['arguments'] = args;

  // One copy to IndexedDB at a time; a commit made meanwhile is copied by the next.
  var save = {synced: 0, running: false, again: false, held: false};
  save.busy = function () {
    return save.running || save.again;
  };
  save.persist = function () {
    if (save.running) {
      save.again = true;
      return;
    }
    save.running = true;
    FS.syncfs(false, function (error) {
      save.running = false;
      if (error) {
        console.error('Save: the save could not be copied to IndexedDB: ' + error);
      } else {
        save.synced++;
      }
      if (save.again) {
        save.again = false;
        save.persist();
      }
    });
  };
  Module['rexSave'] = save;

  // Browsers start sound only after a gesture, and count a touch as one only when the finger
  // lifts: the first tap, click or key resumes the sound (Emscripten's own resume listens to
  // touchstart, which does not count).
  function resumeSound() {
    if (typeof AL == 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state == 'suspended') context.audioCtx.resume();
    }
  }
  if (typeof document == 'object') {
    ['touchend', 'mousedown', 'keydown'].forEach(function (name) {
      document.addEventListener(name, resumeSound, true);
    });
  }

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    settings.forEach(function (setting) {
      ENV[setting[0]] = setting[1];
    });
    // One game per save, as on the desktop: two tabs would each play their own copy in memory
    // and overwrite each other's in IndexedDB. The lock is the page's until it closes; a
    // browser without Web Locks plays unguarded.
    addRunDependency('rex-lock');
    if (typeof navigator == 'object' && navigator.locks) {
      navigator.locks.request('rexrifles-save', {ifAvailable: true}, function (lock) {
        save.held = lock !== null;
        removeRunDependency('rex-lock');
        if (lock) return new Promise(function () {});
      });
    } else {
      save.held = true;
      removeRunDependency('rex-lock');
    }
    FS.mkdir(saveFolder);
    FS.mount(IDBFS, {}, saveFolder);
    addRunDependency('rex-save');
    FS.syncfs(true, function (error) {
      // Without IndexedDB (some private windows) the game still plays, from a new save.
      if (error) console.error('Save: the kept save could not be read from IndexedDB: ' + error);
      removeRunDependency('rex-save');
    });
  });
})();
