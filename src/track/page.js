// kemb track page: tab and component selection, kept across reloads in local storage.
function kembStored(key) {
  try { return localStorage.getItem(key) || ''; } catch (error) { return ''; }
}
function kembStore(key, value) {
  try { localStorage.setItem(key, value); } catch (error) { /* storage may be off */ }
}
function kembWithData(name, value) {
  return Array.from(document.querySelectorAll('[data-' + name + ']'))
    .find(element => element.getAttribute('data-' + name) === value);
}
function showTab(id) {
  if (!id || !document.getElementById(id)) id = 'overview';
  document.querySelectorAll('.tab, .tabbar button').forEach(element => element.classList.remove('active'));
  const panel = document.getElementById(id);
  if (panel) panel.classList.add('active');
  const button = kembWithData('tab', id);
  if (button) button.classList.add('active');
  kembStore('kemb-tab', id);
}
function selectComponent(id) {
  id = String(id || '');
  document.querySelectorAll('.component-view, .component-button').forEach(element => element.classList.remove('active'));
  const view = id ? document.getElementById(id) : null;
  if (view) view.classList.add('active');
  const button = kembWithData('component', id);
  if (button) button.classList.add('active');
  kembStore('kemb-component', id);
}
function openComponent(id) {
  showTab('components');
  selectComponent(id);
}
function filterComponents(value) {
  const needle = String(value || '').toLowerCase();
  document.querySelectorAll('.component-button').forEach(button => {
    button.style.display = button.textContent.toLowerCase().includes(needle) ? '' : 'none';
  });
}
document.addEventListener('DOMContentLoaded', () => {
  showTab(kembStored('kemb-tab') || 'overview');
  const stored = kembStored('kemb-component');
  const first = document.querySelector('.component-view');
  selectComponent(stored && document.getElementById(stored) ? stored : first ? first.id : '');
  // live reload (written into the page only when polling is on)
  let kembPolling = false;
  setInterval(() => {
    if (kembPolling) return;
    kembPolling = true;
    fetch('/api/version', {cache: 'no-store'})
      .then(response => {
        if (!response.ok) throw new Error('version request answered ' + response.status);
        return response.text();
      })
      .then(text => {
        const version = text.trim();
        if (version && version !== kembSourceVersion) location.reload();
      })
      .catch(() => {})
      .finally(() => { kembPolling = false; });
  }, KEMB_WATCH_MS);
});
