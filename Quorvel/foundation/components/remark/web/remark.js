// The remark editor page. The program calls window.__configure({title, placeholder, quote, texts,
// textScale}) and window.__setContent(text) after the page has loaded (texts: the page's own
// Simplified Chinese texts, in its labels, titles and placeholders, to what the program's language
// says; textScale: the program's text size, which window.__setTextScale changes later); the page posts {type: "save", content},
// {type: "cancel"} and {type: "openLink", url} through window.webkit.messageHandlers.remark.
// Without a working sanitiser it shows nothing, posts {type: "unavailable"} and takes only Esc.
(function () {
  'use strict';

  var COLORS = ['#1A2734', '#FF3B30', '#FF9500', '#FFCC00', '#34C759', '#2777F8', '#AF52DE', '#8E8E93'];
  var MARKS = ['bold', 'italic', 'underline', 'strikeThrough'];
  // Tags that make a text markup rather than Markdown or plain text.
  var MARKUP = /<\/?(div|p|span|b|strong|i|em|u|s|strike|del|a|ul|ol|li|br|hr|font|h[1-6]|table|tr|td|img)\b/i;
  // What the sanitiser drops beyond scripts, event handlers and javascript: targets: whatever
  // could load, embed or submit something, or change the page's own address.
  var PURIFY = {
    FORBID_TAGS: ['iframe', 'frame', 'frameset', 'object', 'embed', 'form', 'meta', 'base', 'link'],
    ALLOW_UNKNOWN_PROTOCOLS: false
  };

  var editor = document.getElementById('editor');
  var titleText = document.getElementById('title');
  var quoteBox = document.getElementById('quote');
  var popovers = {
    fore: document.getElementById('foreColorPopover'),
    back: document.getElementById('backColorPopover'),
    link: document.getElementById('linkPopover')
  };
  var buttons = {
    fore: document.getElementById('foreColorButton'),
    back: document.getElementById('backColorButton'),
    link: document.getElementById('linkButton')
  };
  var linkField = document.getElementById('linkField');
  var savedRange = null;

  function post(message) {
    try { window.webkit.messageHandlers.remark.postMessage(message); } catch (e) {}
  }

  // A remark read without the sanitiser would be shown unsanitised or not at all, and saving
  // then would replace it: no editor at all then.
  var purify = window.DOMPurify;
  if (!purify || typeof purify.sanitize !== 'function' || !purify.isSupported) {
    document.body.hidden = true;
    window.__configure = function () {};
    window.__setContent = function () {};
    document.addEventListener('keydown', function (event) {
      if (event.key === 'Escape') {
        event.preventDefault();
        post({ type: 'cancel' });
      }
    }, true);
    post({ type: 'unavailable' });
    return;
  }

  try { document.execCommand('styleWithCSS', false, true); } catch (e) {}

  // ---- content

  function isEmptyMarkup(html) {
    return html === '' || html === '<br>' || html === '<div><br></div>';
  }
  function refreshPlaceholder() {
    editor.classList.toggle('empty', isEmptyMarkup(editor.innerHTML.trim()) && !editor.querySelector('img, hr, li'));
  }

  function escapeText(text) {
    return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
  }
  function inline(text) {
    return escapeText(text)
      .replace(/\*\*([^*]+)\*\*/g, '<b>$1</b>')
      .replace(/(^|[^*])\*([^*\n]+)\*/g, '$1<i>$2</i>')
      .replace(/~~([^~]+)~~/g, '<s>$1</s>')
      .replace(/\[([^\]]*)\]\(([^)]*)\)/g, '<a href="$2">$1</a>');
  }
  function markdownToHtml(text) {
    if (text === '') return '';
    var out = [];
    var list = null;
    function close() { if (list) { out.push('</' + list + '>'); list = null; } }
    function item(kind, body) {
      if (list !== kind) { close(); out.push('<' + kind + '>'); list = kind; }
      out.push('<li>' + inline(body) + '</li>');
    }
    text.split('\n').forEach(function (line) {
      var m = /^\s*[-*]\s+(.*)$/.exec(line);
      if (m) return item('ul', m[1]);
      m = /^\s*\d+\.\s+(.*)$/.exec(line);
      if (m) return item('ol', m[1]);
      close();
      var trimmed = line.trim();
      if (trimmed === '---') out.push('<hr>');
      else if (trimmed === '') out.push('<div><br></div>');
      else out.push('<div>' + inline(line) + '</div>');
    });
    close();
    return out.join('');
  }
  function sanitize(html) {
    return purify.sanitize(html, PURIFY);
  }

  // The page's own texts in the program's language: a text that is a whole label, and the
  // tooltips, names and placeholders that equal a key of `texts`.
  function translate(texts) {
    if (!texts || typeof texts !== 'object') return;
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      var key = node.nodeValue.trim();
      if (key && typeof texts[key] === 'string') node.nodeValue = node.nodeValue.replace(key, texts[key]);
    }
    var named = document.querySelectorAll('[title], [aria-label], [placeholder], [data-placeholder]');
    ['title', 'aria-label', 'placeholder', 'data-placeholder'].forEach(function (attribute) {
      for (var i = 0; i < named.length; i++) {
        var value = named[i].getAttribute(attribute);
        if (value !== null && typeof texts[value] === 'string') named[i].setAttribute(attribute, texts[value]);
      }
    });
  }

  // The window's colour scheme: the page is dark in a dark window (the page is made in the scheme
  // of its time; this follows a later change).
  window.__setScheme = function (dark) {
    document.documentElement.classList.toggle('dark', dark === true);
  };

  window.__setTextScale = function (scale) {
    if (typeof scale === 'number' && scale > 0) document.documentElement.style.setProperty('--text-scale', String(scale));
  };

  window.__configure = function (options) {
    options = options || {};
    translate(options.texts);
    window.__setTextScale(options.textScale);
    if (typeof options.title === 'string' && options.title) titleText.textContent = options.title;
    if (typeof options.placeholder === 'string' && options.placeholder)
      editor.setAttribute('data-placeholder', options.placeholder);
    if (typeof options.quote === 'string' && options.quote) {
      quoteBox.textContent = options.quote;
      quoteBox.classList.add('shown');
    } else {
      quoteBox.textContent = '';
      quoteBox.classList.remove('shown');
    }
  };

  window.__setContent = function (text) {
    text = typeof text === 'string' ? text : '';
    editor.innerHTML = sanitize(MARKUP.test(text) ? text : markdownToHtml(text));
    refreshPlaceholder();
    setTimeout(function () { editor.focus(); }, 50);
  };

  // ---- selection and commands

  document.addEventListener('selectionchange', function () {
    var selection = window.getSelection();
    if (selection && selection.rangeCount > 0 && editor.contains(selection.getRangeAt(0).commonAncestorContainer))
      savedRange = selection.getRangeAt(0).cloneRange();
    refreshMarks();
  });
  function restoreSelection() {
    editor.focus();
    if (!savedRange) return;
    var selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(savedRange);
  }
  function refreshMarks() {
    MARKS.forEach(function (command) {
      var on = false;
      try { on = document.queryCommandState(command); } catch (e) {}
      var button = document.querySelector('[data-mark="' + command + '"]');
      if (button) button.classList.toggle('active', !!on);
    });
  }

  var toolbar = document.getElementById('toolbar');
  toolbar.addEventListener('mousedown', function (event) { event.preventDefault(); });
  Object.keys(popovers).forEach(function (key) {
    popovers[key].addEventListener('mousedown', function (event) {
      if (event.target !== linkField) event.preventDefault();
    });
  });
  Array.prototype.forEach.call(document.querySelectorAll('[data-command]'), function (button) {
    button.addEventListener('click', function () {
      editor.focus();
      try { document.execCommand(button.getAttribute('data-command'), false, null); } catch (e) {}
      refreshPlaceholder();
      refreshMarks();
    });
  });

  // ---- popovers

  function closePopovers(keys) {
    keys.forEach(function (key) { popovers[key].classList.remove('open'); });
  }
  function isOpen(key) { return popovers[key].classList.contains('open'); }
  function place(key, offset) {
    var rect = buttons[key].getBoundingClientRect();
    var left = Math.max(8, rect.left + offset);
    popovers[key].style.left = left + 'px';
    popovers[key].style.top = (rect.bottom + 4) + 'px';
  }

  function colorPopover(key, apply) {
    COLORS.forEach(function (color) {
      var swatch = document.createElement('button');
      swatch.type = 'button';
      swatch.className = 'swatch';
      swatch.style.background = color;
      swatch.title = color;
      swatch.setAttribute('data-color', color);
      swatch.addEventListener('click', function () {
        restoreSelection();
        apply(color);
        closePopovers([key]);
        refreshMarks();
      });
      popovers[key].appendChild(swatch);
    });
    buttons[key].addEventListener('click', function () {
      var wasOpen = isOpen(key);
      closePopovers(['fore', 'back', 'link']);
      if (wasOpen) return;
      var selection = window.getSelection();
      if (selection && selection.rangeCount > 0 && editor.contains(selection.getRangeAt(0).commonAncestorContainer))
        savedRange = selection.getRangeAt(0).cloneRange();
      place(key, 0);
      popovers[key].classList.add('open');
    });
  }
  colorPopover('fore', function (color) {
    try { document.execCommand('foreColor', false, color); } catch (e) {}
    document.getElementById('foreColorBar').style.background = color;
  });
  colorPopover('back', function (color) {
    var supported = false;
    try { supported = document.queryCommandSupported('hiliteColor'); } catch (e) {}
    try { document.execCommand(supported ? 'hiliteColor' : 'backColor', false, color); } catch (e) {}
  });

  buttons.link.addEventListener('click', function () {
    var wasOpen = isOpen('link');
    closePopovers(['fore', 'back', 'link']);
    if (wasOpen) return;
    var selection = window.getSelection();
    if (selection && selection.rangeCount > 0 && editor.contains(selection.getRangeAt(0).commonAncestorContainer))
      savedRange = selection.getRangeAt(0).cloneRange();
    linkField.value = 'https://';
    place('link', -120);
    popovers.link.classList.add('open');
    setTimeout(function () { linkField.focus(); linkField.select(); }, 30);
  });
  function applyLink() {
    var address = linkField.value.trim();
    closePopovers(['link']);
    if (!address) return;
    restoreSelection();
    try { document.execCommand('createLink', false, address); } catch (e) {}
    refreshPlaceholder();
    refreshMarks();
  }
  document.getElementById('linkApply').addEventListener('click', applyLink);
  document.getElementById('linkCancel').addEventListener('click', function () { closePopovers(['link']); });
  linkField.addEventListener('keydown', function (event) {
    if (event.key === 'Enter') { event.preventDefault(); applyLink(); }
  });

  document.addEventListener('mousedown', function (event) {
    var target = event.target;
    if (!popovers.fore.contains(target) && !popovers.back.contains(target) && !buttons.fore.contains(target)
        && !buttons.back.contains(target))
      closePopovers(['fore', 'back']);
    if (!popovers.link.contains(target) && !buttons.link.contains(target))
      closePopovers(['link']);
  }, true);

  // ---- links, keys and the footer

  // A link in the editor is opened outside, never followed.
  editor.addEventListener('click', function (event) {
    var node = event.target;
    while (node && node !== editor && !(node.nodeType === 1 && node.tagName === 'A')) node = node.parentNode;
    if (!node || node === editor) return;
    event.preventDefault();
    event.stopPropagation();
    var url = node.href || node.getAttribute('href') || '';
    if (url) post({ type: 'openLink', url: url });
  }, true);
  editor.addEventListener('input', refreshPlaceholder);

  document.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      post({ type: 'cancel' });
    }
  }, true);
  document.getElementById('close').addEventListener('click', function () { post({ type: 'cancel' }); });
  document.getElementById('cancel').addEventListener('click', function () { post({ type: 'cancel' }); });
  document.getElementById('save').addEventListener('click', function () {
    var content = editor.innerHTML.trim();
    post({ type: 'save', content: isEmptyMarkup(content) ? '' : content });
  });
})();
